<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es_ES" sourcelanguage="it_IT">
<context>
    <name>Halvora</name>
    <message numerus="yes">
        <source>%n selezionati</source>
        <translation>
            <numerusform>%n seleccionado</numerusform>
            <numerusform>%n seleccionados</numerusform>
        </translation>
    </message>
    <message>
        <source>Annulla la selezione</source>
        <translation>Anular la selección</translation>
    </message>
    <message>
        <source>Deseleziona</source>
        <translation>Deseleccionar</translation>
    </message>
    <message>
        <source>Invia con AirDrop</source>
        <translation>Enviar con KDE Connect</translation>
    </message>
    <message numerus="yes">
        <source>Invia i %n elementi selezionati con AirDrop</source>
        <translation>
            <numerusform>Enviar el elemento seleccionado con KDE Connect</numerusform>
            <numerusform>Enviar los %n elementos seleccionados con KDE Connect</numerusform>
        </translation>
    </message>
    <message>
        <source>Invia tutto il vassoio con AirDrop</source>
        <translation>Enviar toda la bandeja con KDE Connect</translation>
    </message>
    <message>
        <source>SMART TRAY</source>
        <translation>BANDEJA</translation>
    </message>
    <message>
        <source>Seleziona</source>
        <translation>Seleccionar</translation>
    </message>
    <message>
        <source>Svuota il vassoio</source>
        <translation>Vaciar la bandeja</translation>
    </message>
    <message>
        <source>Testo</source>
        <translation>Texto</translation>
    </message>
    <message>
        <source>Trascina qui file, link o immagini</source>
        <translation>Arrastra aquí archivos, enlaces o imágenes</translation>
    </message>
</context>
</TS>
