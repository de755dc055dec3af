<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>ViewAdapter</name>
    <message>
        <source>Settings</source>
        <translation>设置</translation>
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
        <translation>备注</translation>
    </message>
</context>
</TS>
