<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="it_IT">
<context>
    <name>Halvora</name>
    <message>
        <source>SCREENSHOT</source>
        <translation>SCREENSHOT</translation>
    </message>
    <message>
        <source>Intero</source>
        <translation>Full</translation>
    </message>
    <message>
        <source>Area</source>
        <translation>Area</translation>
    </message>
    <message>
        <source>Finestra</source>
        <translation>Window</translation>
    </message>
    <message>
        <source>Screenshot non riuscito</source>
        <translation>Screenshot failed</translation>
    </message>
    <message>
        <source>Nessun modo di catturare lo schermo in questa sessione</source>
        <translation>No way to capture the screen in this session</translation>
    </message>
    <message>
        <source>Non disponibile in questa sessione</source>
        <translation>Not available in this session</translation>
    </message>
</context>
</TS>
