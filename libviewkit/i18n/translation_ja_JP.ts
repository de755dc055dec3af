<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja_JP">
<context>
    <name>ViewAdapter</name>
    <message>
        <source>Settings</source>
        <translation>設定</translation>
    </message>
    <message>
        <source>Source</source>
        <translation>光源</translation>
    </message>
</context>
<context>
    <name>Window</name>
    <message>
        <source>Note</source>
        <translation>メモ</translation>
    </message>
</context>
</TS>
