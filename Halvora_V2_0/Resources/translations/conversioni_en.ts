<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="it_IT">
<context>
    <name>Halvora</name>
    <message>
        <source>Conversione in corso</source>
        <translation>Converting</translation>
    </message>
    <message>
        <source>Pagina %1 di %2</source>
        <translation>Page %1 of %2</translation>
    </message>
    <message>
        <source>Converti</source>
        <translation>Convert</translation>
    </message>
    <message numerus="yes">
        <source>Trasforma i %n elementi selezionati</source>
        <translation>
            <numerusform>Transform the selected item</numerusform>
            <numerusform>Transform the %n selected items</numerusform>
        </translation>
    </message>
    <message>
        <source>Trasforma i file del vassoio</source>
        <translation>Transform the files in the tray</translation>
    </message>
    <message>
        <source>Archivio</source>
        <translation>Archive</translation>
    </message>
    <message>
        <source>Immagini</source>
        <translation>Images</translation>
    </message>
    <message>
        <source>PDF</source>
        <translation>PDF</translation>
    </message>
    <message>
        <source>Documenti</source>
        <translation>Documents</translation>
    </message>
    <message numerus="yes">
        <source>Comprimi %n file in ZIP</source>
        <translation>
            <numerusform>Compress %n file into a ZIP</numerusform>
            <numerusform>Compress %n files into a ZIP</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Converti %n immagini in JPEG</source>
        <translation>
            <numerusform>Convert %n image to JPEG</numerusform>
            <numerusform>Convert %n images to JPEG</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Converti %n immagini in PNG</source>
        <translation>
            <numerusform>Convert %n image to PNG</numerusform>
            <numerusform>Convert %n images to PNG</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Dimezza %n immagini</source>
        <translation>
            <numerusform>Halve %n image</numerusform>
            <numerusform>Halve %n images</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Riunisci %n immagini in un PDF</source>
        <translation>
            <numerusform>Turn %n image into a PDF</numerusform>
            <numerusform>Combine %n images into a PDF</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Estrai il testo da %n immagini</source>
        <translation>
            <numerusform>Extract the text from %n image</numerusform>
            <numerusform>Extract the text from %n images</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Unisci %n PDF in un documento</source>
        <translation>
            <numerusform>Merge %n PDF into one document</numerusform>
            <numerusform>Merge %n PDFs into one document</numerusform>
        </translation>
    </message>
    <message>
        <source>Estrai il testo in Word</source>
        <translation>Extract the text to Word</translation>
    </message>
    <message>
        <source>Esporta le pagine come immagini</source>
        <translation>Export the pages as images</translation>
    </message>
    <message numerus="yes">
        <source>Converti %n documenti in PDF</source>
        <translation>
            <numerusform>Convert %n document to PDF</numerusform>
            <numerusform>Convert %n documents to PDF</numerusform>
        </translation>
    </message>
    <message>
        <source>Immagine convertita</source>
        <translation>Image converted</translation>
    </message>
    <message numerus="yes">
        <source>%n immagini convertite</source>
        <translation>
            <numerusform>%n image converted</numerusform>
            <numerusform>%n images converted</numerusform>
        </translation>
    </message>
    <message>
        <source>PDF creato</source>
        <translation>PDF created</translation>
    </message>
    <message>
        <source>Testo estratto e copiato</source>
        <translation>Text extracted and copied</translation>
    </message>
    <message>
        <source>PDF uniti</source>
        <translation>PDFs merged</translation>
    </message>
    <message>
        <source>Testo estratto in Word</source>
        <translation>Text extracted to Word</translation>
    </message>
    <message numerus="yes">
        <source>%n documenti estratti</source>
        <translation>
            <numerusform>%n document extracted</numerusform>
            <numerusform>%n documents extracted</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n pagine esportate</source>
        <translation>
            <numerusform>%n page exported</numerusform>
            <numerusform>%n pages exported</numerusform>
        </translation>
    </message>
    <message>
        <source>Documento convertito</source>
        <translation>Document converted</translation>
    </message>
    <message numerus="yes">
        <source>%n documenti convertiti</source>
        <translation>
            <numerusform>%n document converted</numerusform>
            <numerusform>%n documents converted</numerusform>
        </translation>
    </message>
    <message>
        <source>Archivio creato</source>
        <translation>Archive created</translation>
    </message>
    <message>
        <source>Non convertito</source>
        <translation>Not converted</translation>
    </message>
</context>
</TS>
