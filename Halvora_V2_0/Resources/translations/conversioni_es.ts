<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es_ES" sourcelanguage="it_IT">
<context>
    <name>Halvora</name>
    <message>
        <source>Conversione in corso</source>
        <translation>Convirtiendo</translation>
    </message>
    <message>
        <source>Pagina %1 di %2</source>
        <translation>Página %1 de %2</translation>
    </message>
    <message>
        <source>Converti</source>
        <translation>Convertir</translation>
    </message>
    <message numerus="yes">
        <source>Trasforma i %n elementi selezionati</source>
        <translation>
            <numerusform>Transformar el elemento seleccionado</numerusform>
            <numerusform>Transformar los %n elementos seleccionados</numerusform>
        </translation>
    </message>
    <message>
        <source>Trasforma i file del vassoio</source>
        <translation>Transformar los archivos de la bandeja</translation>
    </message>
    <message>
        <source>Archivio</source>
        <translation>Archivo</translation>
    </message>
    <message>
        <source>Immagini</source>
        <translation>Imágenes</translation>
    </message>
    <message>
        <source>PDF</source>
        <translation>PDF</translation>
    </message>
    <message>
        <source>Documenti</source>
        <translation>Documentos</translation>
    </message>
    <message numerus="yes">
        <source>Comprimi %n file in ZIP</source>
        <translation>
            <numerusform>Comprimir %n archivo en ZIP</numerusform>
            <numerusform>Comprimir %n archivos en ZIP</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Converti %n immagini in JPEG</source>
        <translation>
            <numerusform>Convertir %n imagen a JPEG</numerusform>
            <numerusform>Convertir %n imágenes a JPEG</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Converti %n immagini in PNG</source>
        <translation>
            <numerusform>Convertir %n imagen a PNG</numerusform>
            <numerusform>Convertir %n imágenes a PNG</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Dimezza %n immagini</source>
        <translation>
            <numerusform>Reducir a la mitad %n imagen</numerusform>
            <numerusform>Reducir a la mitad %n imágenes</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Riunisci %n immagini in un PDF</source>
        <translation>
            <numerusform>Convertir %n imagen en un PDF</numerusform>
            <numerusform>Reunir %n imágenes en un PDF</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Estrai il testo da %n immagini</source>
        <translation>
            <numerusform>Extraer el texto de %n imagen</numerusform>
            <numerusform>Extraer el texto de %n imágenes</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Unisci %n PDF in un documento</source>
        <translation>
            <numerusform>Unir %n PDF en un documento</numerusform>
            <numerusform>Unir %n PDF en un documento</numerusform>
        </translation>
    </message>
    <message>
        <source>Estrai il testo in Word</source>
        <translation>Extraer el texto a Word</translation>
    </message>
    <message>
        <source>Esporta le pagine come immagini</source>
        <translation>Exportar las páginas como imágenes</translation>
    </message>
    <message numerus="yes">
        <source>Converti %n documenti in PDF</source>
        <translation>
            <numerusform>Convertir %n documento a PDF</numerusform>
            <numerusform>Convertir %n documentos a PDF</numerusform>
        </translation>
    </message>
    <message>
        <source>Immagine convertita</source>
        <translation>Imagen convertida</translation>
    </message>
    <message numerus="yes">
        <source>%n immagini convertite</source>
        <translation>
            <numerusform>%n imagen convertida</numerusform>
            <numerusform>%n imágenes convertidas</numerusform>
        </translation>
    </message>
    <message>
        <source>PDF creato</source>
        <translation>PDF creado</translation>
    </message>
    <message>
        <source>Testo estratto e copiato</source>
        <translation>Texto extraído y copiado</translation>
    </message>
    <message>
        <source>PDF uniti</source>
        <translation>PDF unidos</translation>
    </message>
    <message>
        <source>Testo estratto in Word</source>
        <translation>Texto extraído a Word</translation>
    </message>
    <message numerus="yes">
        <source>%n documenti estratti</source>
        <translation>
            <numerusform>%n documento extraído</numerusform>
            <numerusform>%n documentos extraídos</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n pagine esportate</source>
        <translation>
            <numerusform>%n página exportada</numerusform>
            <numerusform>%n páginas exportadas</numerusform>
        </translation>
    </message>
    <message>
        <source>Documento convertito</source>
        <translation>Documento convertido</translation>
    </message>
    <message numerus="yes">
        <source>%n documenti convertiti</source>
        <translation>
            <numerusform>%n documento convertido</numerusform>
            <numerusform>%n documentos convertidos</numerusform>
        </translation>
    </message>
    <message>
        <source>Archivio creato</source>
        <translation>Archivo creado</translation>
    </message>
    <message>
        <source>Non convertito</source>
        <translation>No convertido</translation>
    </message>
</context>
</TS>
