/*
 * Scans applications folders for .desktop files and parses each one into a DesktopEntry. Each
 * entry is keyed by an id built from its path relative to its folder, and the first folder holding
 * an id wins. Lookups go by id, or by window identity through four ordered passes. Exec= values
 * are unescaped and split into arguments for running without a shell, and comandoPerUrl() puts a
 * URL into them.
 */
#include "DesktopEntries.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

std::optional<DesktopEntry> DesktopEntries::leggi(const QString& percorso)
{
    QFile f(percorso);
    // Files over 1 MiB (1 << 20 bytes) are refused before any line is read.
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text) || f.size() > 1 << 20)
        return std::nullopt;
    DesktopEntry e;
    e.percorso = percorso;
    bool inGruppo = false;
    bool applicazione = false;
    bool nascosta = false;
    while (!f.atEnd()) {
        const QString riga = QString::fromUtf8(f.readLine()).trimmed();
        if (riga.startsWith(QLatin1Char('['))) {
            // Only keys inside [Desktop Entry] count. Any later group header turns reading off
            // again, so the keys of action groups are ignored.
            inGruppo = riga == QLatin1String("[Desktop Entry]");
            continue;
        }
        if (!inGruppo)
            continue;
        const int uguale = riga.indexOf(QLatin1Char('='));
        // Lines with no key before '=' are skipped. Comment lines holding '=' fall through to a
        // key that no branch matches.
        if (uguale <= 0)
            continue;
        const QString chiave = riga.left(uguale).trimmed();
        const QString valore = riga.mid(uguale + 1).trimmed();
        // A repeated key overwrites the earlier value, except Hidden and NoDisplay, which stay
        // true once set.
        if (chiave == QLatin1String("Type"))
            applicazione = valore == QLatin1String("Application");
        else if (chiave == QLatin1String("Name"))
            e.nome = valore;
        else if (chiave.startsWith(QLatin1String("Name[")) && chiave.endsWith(QLatin1Char(']')))
            e.nomiLocali.insert(chiave.mid(5, chiave.size() - 6), valore);
        else if (chiave == QLatin1String("Icon"))
            e.icona = valore;
        else if (chiave == QLatin1String("StartupWMClass"))
            e.wmClass = valore;
        else if (chiave == QLatin1String("Hidden"))
            nascosta = nascosta || valore == QLatin1String("true");
        else if (chiave == QLatin1String("NoDisplay"))
            e.nascostaNeiMenu = e.nascostaNeiMenu || valore == QLatin1String("true");
        else if (chiave == QLatin1String("Exec")) {
            // The first space-separated word, quotes removed and folder dropped: "/usr/bin/foo"
            // --x gives foo, matched later against a window's executable name.
            QString primo = valore.section(QLatin1Char(' '), 0, 0);
            primo.remove(QLatin1Char('"'));
            e.exec = QFileInfo(primo).fileName();
            e.comando = divideExec(valore);
        }
    }
    // Type is judged only after the whole file is read, since it may follow the other keys.
    if (!applicazione || nascosta)
        return std::nullopt;
    return e;
}

QString DesktopEntries::nomeIn(const DesktopEntry& voce, const QString& lingua)
{
    // "es_ES.UTF-8@euro": the encoding and modifier play no part here.
    const QString codice = lingua.section(QLatin1Char('.'), 0, 0).section(QLatin1Char('@'), 0, 0);
    // For "es_ES.UTF-8@euro", codice is es_ES, and es is tried next. An empty translation is
    // passed over.
    for (const QString& c : {codice, codice.section(QLatin1Char('_'), 0, 0)})
        if (const auto it = voce.nomiLocali.constFind(c); !c.isEmpty() && it != voce.nomiLocali.constEnd() && !it->isEmpty())
            return *it;
    return voce.nome;
}

DesktopEntries DesktopEntries::daCartelle(const QStringList& cartelle)
{
    DesktopEntries r;
    for (const QString& cartella : cartelle) {
        QDirIterator it(cartella, {QStringLiteral("*.desktop")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString percorso = it.next();
            // Entries in subfolders get their folder as a dash-joined prefix.
            QString id = QDir(cartella).relativeFilePath(percorso);
            // chop(8) removes ".desktop", so kde/foo.desktop gives the id kde-foo.
            id.chop(8);
            id.replace(QLatin1Char('/'), QLatin1Char('-'));
            // A file that fails to parse leaves its id free, so a later folder's valid entry of
            // that id can still take it.
            if (r.voci_.contains(id))
                continue;
            if (auto e = leggi(percorso)) {
                e->id = id;
                r.voci_.insert(id, *e);
            }
        }
    }
    return r;
}

DesktopEntries DesktopEntries::daSistema()
{
    return daCartelle(QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation));
}

std::optional<DesktopEntry> DesktopEntries::perId(const QString& id) const
{
    auto it = voci_.constFind(id);
    if (it == voci_.constEnd())
        return std::nullopt;
    return *it;
}

std::optional<DesktopEntry> DesktopEntries::perFinestra(const QString& istanza, const QString& classe,
                                                        const QString& eseguibile) const
{
    // Class comes before instance in each pass, and the passes run from most to least specific.
    // Within a pass, the map's sorted order picks among several matches.
    const QStringList nomi = {classe, istanza};
    for (const QString& n : nomi) {
        if (n.isEmpty())
            continue;
        for (const auto& e : voci_)
            if (!e.wmClass.isEmpty() && e.wmClass.compare(n, Qt::CaseInsensitive) == 0)
                return e;
    }
    for (const QString& n : nomi) {
        if (n.isEmpty())
            continue;
        for (const auto& e : voci_)
            if (e.id.compare(n, Qt::CaseInsensitive) == 0)
                return e;
    }
    for (const QString& n : nomi) {
        if (n.isEmpty())
            continue;
        for (const auto& e : voci_)
            if (e.id.section(QLatin1Char('.'), -1).compare(n, Qt::CaseInsensitive) == 0)
                return e;
    }
    if (!eseguibile.isEmpty())
        for (const auto& e : voci_)
            if (e.exec == eseguibile)
                return e;
    return std::nullopt;
}

QStringList DesktopEntries::divideExec(const QString& grezzo)
{
    // The file's own escapes first, then the command's quoting.
    QString valore;
    for (int i = 0; i < grezzo.size(); ++i) {
        const QChar c = grezzo.at(i);
        // A lone backslash at the very end is kept as it is.
        if (c != QLatin1Char('\\') || i + 1 >= grezzo.size()) {
            valore += c;
            continue;
        }
        // Only these are the file's escapes; any other stays for the quoting.
        const QChar d = grezzo.at(++i);
        if (d == QLatin1Char('s'))
            valore += QLatin1Char(' ');
        else if (d == QLatin1Char('n'))
            valore += QLatin1Char('\n');
        else if (d == QLatin1Char('t'))
            valore += QLatin1Char('\t');
        else if (d == QLatin1Char('r'))
            valore += QLatin1Char('\r');
        else if (d == QLatin1Char('\\'))
            valore += d;
        else
            valore += QString(c) + d;
    }
    QStringList r;
    QString corrente;
    bool inCorso = false, virgolette = false;
    // Splits on whitespace outside double quotes; inside them, a backslash takes the next
    // character literally. So a "b c" d gives a, b c and d, and "" gives an empty argument because
    // the opening quote sets inCorso.
    for (int i = 0; i < valore.size(); ++i) {
        const QChar c = valore.at(i);
        if (virgolette) {
            if (c == QLatin1Char('"'))
                virgolette = false;
            else if (c == QLatin1Char('\\') && i + 1 < valore.size())
                corrente += valore.at(++i);
            else
                corrente += c;
        } else if (c == QLatin1Char('"')) {
            virgolette = inCorso = true;
        } else if (c.isSpace()) {
            if (inCorso)
                r << corrente;
            corrente.clear();
            inCorso = false;
        } else {
            corrente += c;
            inCorso = true;
        }
    }
    if (virgolette)
        return {};
    if (inCorso)
        r << corrente;
    return r;
}

QStringList DesktopEntries::comandoPerUrl(const DesktopEntry& voce, const QString& url)
{
    QStringList r;
    bool messo = false;
    for (const QString& a : voce.comando) {
        static const QStringList perIndirizzo = {QStringLiteral("%u"), QStringLiteral("%U"), QStringLiteral("%f"),
                                                 QStringLiteral("%F")};
        if (perIndirizzo.contains(a)) {
            // Only the first file or URL code receives the URL, and any later ones are dropped, so
            // it never appears twice.
            if (!messo && !url.isEmpty())
                r << url;
            messo = true;
            continue;
        }
        // Other codes (%i, %c, %k and the deprecated ones) are dropped; %% is a percent sign.
        QString s;
        for (int i = 0; i < a.size(); ++i) {
            if (a.at(i) != QLatin1Char('%') || i + 1 >= a.size()) {
                s += a.at(i);
                continue;
            }
            // The character after % is consumed, and only %% emits anything. An argument made only
            // of a dropped code, like %i, is omitted entirely, while a trailing lone % stays.
            if (a.at(++i) == QLatin1Char('%'))
                s += QLatin1Char('%');
        }
        if (!s.isEmpty())
            r << s;
    }
    // With no file code the URL goes at the end, but never onto an empty command.
    if (!r.isEmpty() && !messo && !url.isEmpty())
        r << url;
    return r;
}
