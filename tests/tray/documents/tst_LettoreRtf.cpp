/*
 * Feeds RTF byte strings to LettoreRtf::leggi and checks the document it returns. A data table
 * compares plain text, two whole documents check paragraphs, alignment, runs and table cells, and
 * a final case checks that input over the byte limit is refused. leggi returns an empty pointer
 * for input it refuses, so every check goes through that pointer first.
 */
#include "documents/LettoreRtf.h"

#include <QTest>

using Tratto = TestoFormattato::Tratto;

class TestLettoreRtf : public QObject {
    Q_OBJECT

private slots:
    void testo_data()
    {
        QTest::addColumn<QByteArray>("rtf");
        QTest::addColumn<QString>("atteso"); // "-" for nothing
        QTest::newRow("paragraphs") << QByteArray("{\\rtf1\\ansi Ciao mondo\\par Seconda\\par}") << "Ciao mondo\nSeconda";
        QTest::newRow("header tables") << QByteArray("{\\rtf1{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red0\\green0\\blue0;}"
                                                     "{\\*\\generator Qualcosa;}{\\info{\\title T}}Testo}")
                                       << "Testo";
        QTest::newRow("escapes") << QByteArray("{\\rtf1\\ansi\\ansicpg1252 caff\\'e8 costa 2\\u8364?. \\{x\\}\\\\}")
                                 << QString::fromUtf8("caffè costa 2€. {x}\\");
        QTest::newRow("uc2 skips escapes") << QByteArray("{\\rtf1\\uc2\\u8364\\'80\\'80 fine}") << QString::fromUtf8("€ fine");
        QTest::newRow("negative \\u") << QByteArray("{\\rtf1\\u-3913?}") << QString(QChar(0xF0B7));
        // The \' bytes are decoded with code page 1251 because \ansicpg sets the table for the
        // whole document.
        QTest::newRow("code page 1251") << QByteArray("{\\rtf1\\ansi\\ansicpg1251 \\'cf\\'f0\\'e8}") << QString::fromUtf8("При");
        // The picture's hex data is dropped. \bin3 takes the three bytes after its delimiter space
        // as raw data, so that "}}}" closes no group and only the fourth brace closes the blob.
        QTest::newRow("picture and binary") << QByteArray("{\\rtf1 a{\\pict\\pngblip 89504e47}{\\*\\blob\\bin3 }}}}b}") << "ab";
        // The field instruction is dropped, and only the result group shows.
        QTest::newRow("field result") << QByteArray("{\\rtf1 {\\field{\\*\\fldinst HYPERLINK \"x\"}{\\fldrslt Link}}}") << "Link";
        // \line becomes U+2028, a break inside the paragraph, while \par ends the paragraph with
        // "\n".
        QTest::newRow("line and tab") << QByteArray("{\\rtf1 a\\tab b\\line c}") << QString("a\tb") + QChar(0x2028) + "c";
        QTest::newRow("list marker, once, without the spaces before it")
            << QByteArray("{\\rtf1 {\\listtext\\pard\\plain  2.\\tab}{\\*\\pntext 2.\\tab}Secondo\\par}") << "2.\tSecondo";
        QTest::newRow("unclosed") << QByteArray("{\\rtf1 testo") << "testo";
        QTest::newRow("leading spaces") << QByteArray("\n {\\rtf1 x}") << "x";
        QTest::newRow("not rtf") << QByteArray("Ciao {\\rtf1 x}") << "-";
        QTest::newRow("empty") << QByteArray() << "-";
        // The outer group plus kProfonditaMassima nested ones goes past the nesting limit, so the
        // whole input is refused rather than cut.
        QTest::newRow("too deep") << QByteArray("{\\rtf1 ") + QByteArray(LettoreRtf::kProfonditaMassima, '{') + "x" << "-";
    }
    void testo()
    {
        QFETCH(QByteArray, rtf);
        QFETCH(QString, atteso);
        const auto doc = LettoreRtf::leggi(rtf);
        // A refusal is compared as "-", so a document that has no text still reads as "" and stays
        // apart from a refusal.
        QCOMPARE(doc ? doc->testoSemplice() : QStringLiteral("-"), atteso);
    }

    void formati()
    {
        // \qc centres paragraph one, the closing brace ends the bold, \i0 ends the italic and
        // \fs48 counts half points, giving 24. \pard resets only paragraph properties, so
        // paragraph two is left-aligned yet keeps 24 until \plain.
        const auto doc = LettoreRtf::leggi(
            "{\\rtf1\\qc{\\b grassetto}\\i corsivo\\i0\\fs48 grande\\par\\pard\\ul sotto\\ulnone\\strike  via\\plain  niente}");
        QVERIFY(doc);
        QCOMPARE(doc->paragrafi.size(), 2);
        QCOMPARE(doc->paragrafi[0].allineamento, TestoFormattato::Allineamento::centro);
        // Runs compare positionally: text, bold, italic, underline, strike, size. Fields left out
        // take their defaults.
        QCOMPARE(doc->paragrafi[0].tratti,
                 (QList<Tratto>{{QStringLiteral("grassetto"), true}, {QStringLiteral("corsivo"), false, true},
                                {QStringLiteral("grande"), false, false, false, false, 24}}));
        QCOMPARE(doc->paragrafi[1].allineamento, TestoFormattato::Allineamento::sinistra);
        QCOMPARE(doc->paragrafi[1].tratti,
                 (QList<Tratto>{{QStringLiteral("sotto"), false, false, true, false, 24},
                                {QStringLiteral(" via"), false, false, false, true, 24},
                                {QStringLiteral(" niente")}}));
    }

    // As Word writes it: a style's formatting before the style it is based
    // on, colours by table, a table of cells and rows, a button field's own
    // text, a shape's text once (its picture fallback left out).
    void comeLoScriveWord()
    {
        const auto doc = LettoreRtf::leggi(
            "{\\rtf1{\\colortbl;\\red192\\green0\\blue0;}"
            "{\\stylesheet{\\s0\\fs20 Normal;}{\\s1\\b\\outlinelevel0\\sbasedon0 heading 1;}}"
            "\\pard\\plain\\s1 Titolo\\par\\pard\\plain\\s0 {\\cf1 rosso}\\par"
            "\\trowd\\cellx100\\cellx200\\pard\\intbl a\\cell b\\cell\\row\\trowd\\pard\\intbl c\\cell\\cell\\row"
            "\\pard {\\field{\\*\\fldinst MACROBUTTON None Nome}}"
            "{\\shp{\\*\\shpinst{\\sp{\\sn fillColor}{\\sv 255}}{\\shptxt casella\\par}}{\\shprslt casella}}\\par}");
        QVERIFY(doc);
        // The empty line after c is the empty second cell of row two. The shape's text appears
        // once because its \shprslt copy is skipped.
        QCOMPARE(doc->testoSemplice(), QStringLiteral("Titolo\nrosso\na\nb\nc\n\nNome\ncasella\n"));
        const auto& p = doc->paragrafi;
        // Outline level 0 reads as heading 1. The run is bold from \s1 and takes \fs20 from the
        // base style \s0, which gives 10.
        QCOMPARE(p[0].titolo, 1);
        QCOMPARE(p[0].tratti[0], (Tratto{QStringLiteral("Titolo"), true, false, false, false, 10}));
        // \cf1 picks the second colour table entry, since the first is empty before the first
        // semicolon. Red 192, green 0 and blue 0 pack to 0xC00000.
        QCOMPARE(p[1].tratti[0].colore, std::optional<quint32>(0xC00000));
        // Cells read as table, row, column: a and b sit in row 0, and c and the empty cell sit in
        // row 1.
        QCOMPARE(p[2].cella, (TestoFormattato::Cella{0, 0, 0}));
        QCOMPARE(p[3].cella, (TestoFormattato::Cella{0, 0, 1}));
        QCOMPARE(p[5].cella, (TestoFormattato::Cella{0, 1, 1}));
        QVERIFY(!p[6].cella);
    }

    void limite()
    {
        QByteArray grande("{\\rtf1 ");
        // The header plus kMassimoByte letters is over the byte limit, so leggi refuses the input
        // instead of reading part of it.
        grande.append(LettoreRtf::kMassimoByte, 'a');
        QVERIFY(!LettoreRtf::leggi(grande));
    }
};

QTEST_APPLESS_MAIN(TestLettoreRtf)
#include "tst_LettoreRtf.moc"
