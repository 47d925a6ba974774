#include "AttivitaManager.h"
#include "Colori.h"
#include "FakeClock.h"
#include "avvio/SchemaURL.h"

#include <QTest>

using namespace SchemaURL;

namespace {
Contesto contesto(const QString& frontale = {})
{
    // The front application is fixed per call and the icon lookup never finds an image, so agent
    // notices get no preview unless a slot passes its own lookup.
    return Contesto{[frontale] { return frontale; }, [](const QString&) { return std::optional<QImage>(); }};
}
// Standard base64 with padding, the form in which the project name travels in the URL.
QString b64(const QByteArray& testo) { return QString::fromLatin1(testo.toBase64()); }
// Strict parsing, so malformed input makes the QUrl invalid instead of being repaired.
QUrl url(const QString& testo) { return QUrl(testo, QUrl::StrictMode); }

// Routes one URL and checks the notice it shows (none when `titolo` is
// empty) and that it lasts exactly `durata` seconds.
void verificaAvviso(const QString& indirizzo, const Contesto& c, const QString& titolo, const QString& simbolo,
                    double durata, const QString& dettaglio)
{
    FakeClock clock;
    AttivitaManager m(clock);
    // urlDaTesti parses the text the way it would arrive as program arguments.
    instradaURL(urlDaTesti({indirizzo}), m, c);
    if (titolo.isEmpty()) {
        QVERIFY(!m.corrente());
        return;
    }
    QVERIFY(m.corrente());
    QCOMPARE(m.corrente()->titolo, titolo);
    QCOMPARE(m.corrente()->simbolo, simbolo);
    QCOMPARE(m.corrente()->dettaglio.value_or(QString()), dettaglio);
    // Together with the previous check, this tells an absent detail from an empty one: an empty
    // expected detail requires no detail at all.
    QCOMPARE(m.corrente()->dettaglio.has_value(), !dettaglio.isEmpty());
    // The notice must still show 0.01 s before its end and be gone exactly at it; for 6.0 the
    // checks fall at 5.99 and 6.00.
    clock.advance(durata - 0.01);
    QVERIFY(m.corrente());
    clock.advance(0.01);
    QVERIFY(!m.corrente());
}
} // namespace

class TestSchemaURL : public QObject {
    Q_OBJECT

private slots:
    void agentEvents_data()
    {
        QTest::addColumn<QString>("indirizzo");
        QTest::addColumn<QString>("frontale");
        QTest::addColumn<QString>("titolo"); // empty: nothing shown
        QTest::addColumn<QString>("simbolo");
        QTest::addColumn<double>("durata");
        QTest::addColumn<QString>("dettaglio");
        // Finished events last 6 s with a check symbol; waiting events last 10 s with a raised
        // hand.
        QTest::newRow("claude finished") << "halvora://agente?fornitore=claude&evento=finito" << ""
                                         << "Claude ha finito" << "checkmark.circle.fill" << 6.0 << "";
        QTest::newRow("codex waits") << "halvora://agente?fornitore=codex&evento=attesa" << ""
                                     << "ChatGPT ti aspetta" << "hand.raised.fill" << 10.0 << "";
        // A finished event is dropped when its origin equals the front application. Another front
        // application, an empty origin, or a waiting event are shown anyway.
        QTest::newRow("finished in front app is dropped")
            << "halvora://agente?fornitore=claude&evento=finito&origine=org.gnome.Terminal" << "org.gnome.Terminal"
            << "" << "" << 0.0 << "";
        QTest::newRow("finished with another front app")
            << "halvora://agente?fornitore=claude&evento=finito&origine=org.gnome.Terminal" << "code"
            << "Claude ha finito" << "checkmark.circle.fill" << 6.0 << "";
        QTest::newRow("empty origin never filters")
            << "halvora://agente?fornitore=claude&evento=finito&origine=" << "" << "Claude ha finito"
            << "checkmark.circle.fill" << 6.0 << "";
        QTest::newRow("waiting ignores origin")
            << "halvora://agente?fornitore=claude&evento=attesa&origine=org.gnome.Terminal" << "org.gnome.Terminal"
            << "Claude ti aspetta" << "hand.raised.fill" << 10.0 << "";
        // Parameter names and values are matched case-sensitively, while the scheme and host are
        // not. An unknown or missing event drops the URL.
        QTest::newRow("capital provider") << "halvora://agente?fornitore=Claude&evento=finito" << "" << "" << ""
                                          << 0.0 << "";
        QTest::newRow("unknown event") << "halvora://agente?fornitore=claude&evento=fatto" << "" << "" << "" << 0.0
                                       << "";
        QTest::newRow("missing event") << "halvora://agente?fornitore=claude" << "" << "" << "" << 0.0 << "";
        QTest::newRow("capital scheme and host") << "HALVORA://AGENTE?fornitore=claude&evento=finito" << ""
                                                 << "Claude ha finito" << "checkmark.circle.fill" << 6.0 << "";
        QTest::newRow("capital parameter name") << "halvora://agente?Fornitore=claude&evento=finito" << "" << ""
                                                << "" << 0.0 << "";
        // Only the first of repeated parameters counts, so the first provider's title wins.
        QTest::newRow("first of repeated parameters")
            << "halvora://agente?fornitore=codex&fornitore=claude&evento=attesa" << "" << "ChatGPT ti aspetta"
            << "hand.raised.fill" << 10.0 << "";
        // The project arrives in base64 with the trailing newline that a basename command prints,
        // and that newline is dropped. "/" and "." give no detail, and 50 characters are cut to
        // 40. Text without padding or not valid UTF-8 is ignored, while the notice still shows.
        QTest::newRow("project with basename newline")
            << "halvora://agente?fornitore=claude&evento=finito&progetto=" + b64("notch-app\n") << ""
            << "Claude ha finito" << "checkmark.circle.fill" << 6.0 << "notch-app";
        QTest::newRow("project slash") << "halvora://agente?fornitore=claude&evento=finito&progetto=" + b64("/\n")
                                       << "" << "Claude ha finito" << "checkmark.circle.fill" << 6.0 << "";
        QTest::newRow("project dot") << "halvora://agente?fornitore=claude&evento=finito&progetto=" + b64(".")
                                     << "" << "Claude ha finito" << "checkmark.circle.fill" << 6.0 << "";
        QTest::newRow("project cut to 40")
            << "halvora://agente?fornitore=claude&evento=finito&progetto=" + b64(QByteArray(50, 'x')) << ""
            << "Claude ha finito" << "checkmark.circle.fill" << 6.0 << QString(40, 'x');
        QTest::newRow("project without padding")
            << "halvora://agente?fornitore=claude&evento=finito&progetto=YWJjZA" << "" << "Claude ha finito"
            << "checkmark.circle.fill" << 6.0 << "";
        QTest::newRow("project not utf8")
            << "halvora://agente?fornitore=claude&evento=finito&progetto=" + b64("\xff\xfe") << ""
            << "Claude ha finito" << "checkmark.circle.fill" << 6.0 << "";
        // Any other scheme is not handled at all.
        QTest::newRow("wrong scheme") << "notch://agente?fornitore=claude&evento=finito" << "" << "" << "" << 0.0
                                      << "";
    }
    void agentEvents()
    {
        QFETCH(QString, indirizzo);
        QFETCH(QString, frontale);
        QFETCH(QString, titolo);
        QFETCH(QString, simbolo);
        QFETCH(double, durata);
        QFETCH(QString, dettaglio);
        verificaAvviso(indirizzo, contesto(frontale), titolo, simbolo, durata, dettaglio);
    }

    void agentTints()
    {
        // Dereferences the event and the notice without checking, so each URL here must be a valid
        // agent event.
        auto tinta = [](const char* u) {
            auto e = eventoAgenteDaURL(url(u), contesto());
            return avvisoEventoAgente(*e, contesto())->attivita.tinta;
        };
        QCOMPARE(tinta("halvora://agente?fornitore=claude&evento=finito"), std::optional(coloreClaude()));
        // The provider colour is pinned to RGB 217, 119, 87.
        QCOMPARE(coloreClaude().toRgb(), QColor(217, 119, 87));
        QCOMPARE(tinta("halvora://agente?fornitore=codex&evento=finito"), std::optional(Colori::grigio()));
        // A waiting event takes orange in place of the provider colour.
        QCOMPARE(tinta("halvora://agente?fornitore=claude&evento=attesa"), std::optional(Colori::arancione()));
    }

    void agentIconComesFromTheDesktopApp()
    {
        // Installed under its Linux desktop id only, as packaged here.
        QStringList chiesti;
        // Records each desktop id asked for, in order, and returns an 8×8 red image only for
        // claude-desktop.
        Contesto c{{}, [&](const QString& id) {
                       chiesti << id;
                       if (id != QLatin1String("claude-desktop"))
                           return std::optional<QImage>();
                       QImage i(8, 8, QImage::Format_ARGB32);
                       i.fill(Qt::red);
                       return std::optional<QImage>(i);
                   }};
        auto e = eventoAgenteDaURL(url("halvora://agente?fornitore=claude&evento=attesa"), c);
        QVERIFY(avvisoEventoAgente(*e, c)->attivita.anteprima.has_value());
        // The reverse-domain id is tried first, and the lookup stops at the first image found.
        QCOMPARE(chiesti, (QStringList{"com.anthropic.claudefordesktop", "claude-desktop"}));
        chiesti.clear();
        e = eventoAgenteDaURL(url("halvora://agente?fornitore=codex&evento=finito"), c);
        QVERIFY(!avvisoEventoAgente(*e, c)->attivita.anteprima.has_value());
        // When no id matches, every id of idApplicazione is asked, in order, and the notice gets
        // no preview.
        QCOMPARE(chiesti, idApplicazione(FornitoreIA::codex));
    }

    void plainNotices_data()
    {
        QTest::addColumn<QString>("indirizzo");
        QTest::addColumn<QString>("titolo"); // empty: nothing shown
        QTest::addColumn<QString>("simbolo");
        QTest::addColumn<double>("durata");
        QTest::addColumn<QString>("dettaglio");
        // With a title only, a notice lasts 4 s and uses bell.fill. Durations are clamped to 1–10
        // s: 0.2 gives 1, and 60 or inf give 10. Text, nan, comma decimals, grouped digits and a
        // leading space do not parse, so they fall back to 4.
        QTest::newRow("title only") << "halvora://attivita?titolo=Ciao" << "Ciao" << "bell.fill" << 4.0 << "";
        QTest::newRow("all fields") << "halvora://attivita?titolo=Build%20ok&simbolo=checkmark.circle.fill&durata=3&dettaglio=main"
                                    << "Build ok" << "checkmark.circle.fill" << 3.0 << "main";
        QTest::newRow("short duration raised") << "halvora://attivita?titolo=A&durata=0.2" << "A" << "bell.fill" << 1.0 << "";
        QTest::newRow("long duration lowered") << "halvora://attivita?titolo=A&durata=60" << "A" << "bell.fill" << 10.0 << "";
        QTest::newRow("text duration") << "halvora://attivita?titolo=A&durata=tre" << "A" << "bell.fill" << 4.0 << "";
        QTest::newRow("nan duration") << "halvora://attivita?titolo=A&durata=nan" << "A" << "bell.fill" << 4.0 << "";
        QTest::newRow("inf duration") << "halvora://attivita?titolo=A&durata=inf" << "A" << "bell.fill" << 10.0 << "";
        QTest::newRow("comma decimal") << "halvora://attivita?titolo=A&durata=2,5" << "A" << "bell.fill" << 4.0 << "";
        QTest::newRow("grouped thousand") << "halvora://attivita?titolo=A&durata=1,000" << "A" << "bell.fill" << 4.0 << "";
        QTest::newRow("grouped small") << "halvora://attivita?titolo=A&durata=12,500.5" << "A" << "bell.fill" << 4.0 << "";
        QTest::newRow("spaced duration") << "halvora://attivita?titolo=A&durata=%203" << "A" << "bell.fill" << 4.0 << "";
        // An unknown symbol name falls back to bell.fill instead of dropping the notice.
        QTest::newRow("unknown symbol") << "halvora://attivita?titolo=A&simbolo=no.such.symbol" << "A" << "bell.fill" << 4.0 << "";
        // A title that is blank after cleaning, or is missing, shows nothing.
        QTest::newRow("blank title") << "halvora://attivita?titolo=%20%20%20" << "" << "" << 0.0 << "";
        QTest::newRow("missing title") << "halvora://attivita?dettaglio=x" << "" << "" << 0.0 << "";
        // Newlines become single spaces and the ends are trimmed. A detail made only of a newline
        // cleans to nothing and is omitted.
        QTest::newRow("newlines joined") << "halvora://attivita?titolo=%20riga%0Adue%20&dettaglio=%0A" << "riga due" << "bell.fill" << 4.0 << "";
        QTest::newRow("title cut to 40 characters")
            << "halvora://attivita?titolo=" + QString(60, 'a') << QString(40, 'a') << "bell.fill" << 4.0 << "";
        // 45 repeated clusters are cut to 40, each kept whole, so no combining mark is left
        // detached.
        QTest::newRow("grapheme clusters kept whole")
            << "halvora://attivita?titolo=" + QString::fromLatin1(QByteArray("e\xcc\x81").repeated(45).toPercentEncoding())
            << QString::fromUtf8(QByteArray("e\xcc\x81").repeated(40)) << "bell.fill" << 4.0 << "";
        // Markup stays literal text, and NUL characters are removed.
        QTest::newRow("markup is plain text") << "halvora://attivita?titolo=%3Cb%3Eciao%3C/b%3E" << "<b>ciao</b>"
                                              << "bell.fill" << 4.0 << "";
        QTest::newRow("nul bytes removed") << "halvora://attivita?titolo=ci%00ao" << "ciao" << "bell.fill" << 4.0 << "";
        // A percent sign without two hex digits after it rejects the URL, and + is not decoded as
        // a space.
        QTest::newRow("bad percent escape") << "halvora://attivita?titolo=100%zz" << "" << "" << 0.0 << "";
        QTest::newRow("plus stays plus") << "halvora://attivita?titolo=a+b" << "a+b" << "bell.fill" << 4.0 << "";
        // Only the known hosts are accepted, in any case, and a URL without // has no host.
        QTest::newRow("unknown host") << "halvora://altro?titolo=A" << "" << "" << 0.0 << "";
        QTest::newRow("no host") << "halvora:attivita?titolo=A" << "" << "" << 0.0 << "";
        QTest::newRow("capital host") << "halvora://ATTIVITA?titolo=A" << "A" << "bell.fill" << 4.0 << "";
        // A 20000-character detail rejects the whole URL instead of being cut.
        QTest::newRow("overlong url") << "halvora://attivita?titolo=A&dettaglio=" + QString(20000, 'x') << "" << ""
                                      << 0.0 << "";
    }
    void plainNotices()
    {
        QFETCH(QString, indirizzo);
        QFETCH(QString, titolo);
        QFETCH(QString, simbolo);
        QFETCH(double, durata);
        QFETCH(QString, dettaglio);
        verificaAvviso(indirizzo, contesto(), titolo, simbolo, durata, dettaglio);
        // Plain notices carry neither tint nor image.
        FakeClock clock;
        AttivitaManager m(clock);
        instradaURL(urlDaTesti({indirizzo}), m, contesto());
        // Routing again on a fresh manager lets this check pass through its first operand for rows
        // where nothing is shown.
        QVERIFY(!m.corrente() || (!m.corrente()->tinta && !m.corrente()->anteprima));
    }

    void severalUrlsAreEachHandled()
    {
        FakeClock clock;
        AttivitaManager m(clock);
        // The URL with an unknown host is skipped. The others keep their order: the first is shown
        // and the second waits in the queue.
        instradaURL(urlDaTesti({"halvora://attivita?titolo=Uno", "halvora://nulla", "halvora://attivita?titolo=Due"}), m,
                    contesto());
        QCOMPARE(m.corrente()->titolo, QStringLiteral("Uno"));
        QCOMPARE(m.coda().size(), 1);
        QCOMPARE(m.coda().first().attivita.titolo, QStringLiteral("Due"));
    }

    void cleanText()
    {
        // An absent input stays absent, and text that cleans to nothing becomes absent rather than
        // an empty string.
        QCOMPARE(testoPulito(std::nullopt, 40), std::nullopt);
        QCOMPARE(testoPulito(QString("\n\n"), 40), std::nullopt);
        QCOMPARE(testoPulito(QString(" a\nb\n"), 40), std::optional<QString>("a b"));
        // The limit counts characters: with a limit of 3, abcdef keeps abc.
        QCOMPARE(testoPulito(QString("abcdef"), 3), std::optional<QString>("abc"));
        // A flag is one user-perceived character of four code units.
        const QString bandiera = QString::fromUtf8("\xf0\x9f\x87\xae\xf0\x9f\x87\xb9");
        // The flag counts as one character, so a limit of 1 keeps the first flag whole instead of
        // cutting into its code units.
        QCOMPARE(testoPulito(bandiera + bandiera, 1), std::optional<QString>(bandiera));
    }

    void parameterLookup()
    {
        const QUrlQuery q(QStringLiteral("a=1&b&a=2&c=%2B"));
        QCOMPARE(valoreParametro("a", q), std::optional<QString>("1"));
        // A key without = gives an empty string, not nullopt, so value_or does not replace it.
        QCOMPARE(valoreParametro("b", q).value_or("x"), QString());
        // %2B decodes to +. Names are case-sensitive, so A finds nothing.
        QCOMPARE(valoreParametro("c", q), std::optional<QString>("+"));
        QCOMPARE(valoreParametro("A", q), std::nullopt);
    }
};

QTEST_MAIN(TestSchemaURL)
#include "tst_SchemaURL.moc"
