<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="it_IT">
<context>
    <name>ViewAdapter</name>
    <message>
        <source>Settings</source>
        <translation>Impostazioni</translation>
    </message>
    <message>
        <source>Source</source>
        <translation>Sorgente</translation>
    </message>
</context>
<context>
    <name>Window</name>
    <message>
        <source>Note</source>
        <translation>Nota</translation>
    </message>
</context>
</TS>
