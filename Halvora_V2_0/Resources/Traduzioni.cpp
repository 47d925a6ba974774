/*
 * Loads the interface's translation tables from Qt Linguist files compiled into the program and
 * answers Qt's lookups from them. fileDi picks a language's files, leggi turns each file into a
 * table keyed by the Italian source text, and carica merges those tables into tabella_ and records
 * the language. translate looks up only the source text, ignoring context, and uses the count to
 * choose a plural form. installa keeps one instance, installed on the application, and reloads and
 * reinstalls it each time the language changes.
 */
#include "Traduzioni.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QXmlStreamReader>
#include <algorithm>
#include <optional>

namespace {
const QStringList kLingue = {QStringLiteral("it"), QStringLiteral("en"), QStringLiteral("es")};
const QString kCartella = QStringLiteral(":/i18n");
} // namespace

// Only the three known codes have files; any other code, such as "fr", gives an empty list. The
// names come back sorted, so the merge order in carica is fixed.
QStringList Traduzioni::fileDi(const QString& codice)
{
    QStringList file;
    if (!kLingue.contains(codice))
        return file;
    const QDir cartella(kCartella);
    for (const QString& nome : cartella.entryList({QStringLiteral("*_%1.ts").arg(codice)}, QDir::Files, QDir::Name))
        file << cartella.filePath(nome);
    return file;
}

// Keys come from <source> and values from <translation>, whatever <context> holds them. A later
// message with the same source replaces an earlier one. On a parse error, the whole table is
// dropped and an empty one comes back.
Traduzioni::Tabella Traduzioni::leggi(QIODevice& file, QString* errore)
{
    Tabella tabella;
    QXmlStreamReader xml(&file);
    QString sorgente;
    std::optional<QStringList> traduzione;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            if (xml.name() == QLatin1String("message")) {
                // Each message starts with no source and no translation, so values from the
                // previous message never carry over.
                sorgente.clear();
                traduzione.reset();
            } else if (xml.name() == QLatin1String("source")) {
                sorgente = xml.readElementText();
            } else if (xml.name() == QLatin1String("translation")) {
                // Unfinished, obsolete and vanished entries set the type attribute, so only
                // entries without one count.
                const bool valida = xml.attributes().value(QLatin1String("type")).isEmpty();
                QStringList forme;
                QString testo;
                // Plain text, or one <numerusform> per plural form.
                while (xml.readNext() != QXmlStreamReader::EndElement || xml.name() != QLatin1String("translation")) {
                    if (xml.atEnd())
                        break;
                    if (xml.isCharacters())
                        testo += xml.text();
                    else if (xml.isStartElement() && xml.name() == QLatin1String("numerusform"))
                        forme << xml.readElementText();
                }
                if (forme.isEmpty() && !testo.isEmpty())
                    forme << testo;
                // A translation with any empty plural form is skipped as a whole, so Qt falls back
                // to the Italian key instead of showing a blank.
                if (valida && !forme.isEmpty() && !forme.contains(QString()))
                    traduzione = forme;
            }
        } else if (xml.isEndElement() && xml.name() == QLatin1String("message") && traduzione) {
            tabella.insert(sorgente, *traduzione);
        }
    }
    if (xml.hasError()) {
        if (errore)
            *errore = xml.errorString() + QStringLiteral(" (line %1)").arg(xml.lineNumber());
        return {};
    }
    return tabella;
}

bool Traduzioni::carica(const QString& codice)
{
    // The table is cleared and the code reset to Italian before loading, so a failed load leaves
    // the Italian texts in force.
    tabella_.clear();
    codice_ = QStringLiteral("it");
    const QStringList file = fileDi(codice);
    for (const QString& percorso : file) {
        QFile f(percorso);
        if (f.open(QIODevice::ReadOnly))
            tabella_.insert(leggi(f));
    }
    // Italian needs no table: its few entries only adapt keys to this desktop.
    if (tabella_.isEmpty() && codice != QLatin1String("it"))
        return false;
    codice_ = codice;
    return true;
}

int Traduzioni::formaPlurale(const QString&, int n)
{
    // Italian, English and Spanish: one thing, or any other count.
    return n == 1 ? 0 : 1;
}

QString Traduzioni::translate(const char*, const char* sourceText, const char*, int n) const
{
    if (!sourceText || tabella_.isEmpty())
        return {};
    const QStringList forme = tabella_.value(QString::fromUtf8(sourceText));
    if (forme.size() <= 1)
        return forme.value(0);
    // A one-form entry, or a missing one, ignores the count. With forms {"1 day", "%n days"} and n
    // = 3, the rule gives 1 and picks "%n days". The min keeps the index inside the list.
    return forme.value(std::min<int>(formaPlurale(codice_, n), forme.size() - 1));
}

QString Traduzioni::linguaEffettiva(const QString& scelta)
{
    if (kLingue.contains(scelta))
        return scelta;
    for (const QString& l : QLocale::system().uiLanguages()) {
        // "en-GB" or "pt_BR" keeps only its part before the first '-' or '_', lowercased: "en"
        // matches, while "pt" does not and the next language is tried.
        const QString codice = l.section(QLatin1Char('-'), 0, 0).section(QLatin1Char('_'), 0, 0).toLower();
        if (kLingue.contains(codice))
            return codice;
    }
    return QStringLiteral("it");
}

Traduzioni& Traduzioni::installa(const QString& scelta)
{
    static Traduzioni* istanza = nullptr;
    if (!istanza) {
        // The instance is parented to the application object, so it is destroyed along with the
        // application.
        istanza = new Traduzioni(QCoreApplication::instance());
        QCoreApplication::installTranslator(istanza);
    }
    istanza->carica(linguaEffettiva(scelta));
    // Re-installing tells every widget to retranslate.
    QCoreApplication::removeTranslator(istanza);
    QCoreApplication::installTranslator(istanza);
    return *istanza;
}
