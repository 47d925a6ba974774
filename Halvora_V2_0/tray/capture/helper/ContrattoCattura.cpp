/*
 * Turns a capture request into the helper's argument list and back, writes and reads the mode
 * names exchanged after "--modi", and derives the hidden path a picture is written under before
 * its rename. argomenti and leggi round-trip any request whose path is non-empty and does not
 * start with '-'.
 */
#include "capture/helper/ContrattoCattura.h"

#include <QDir>
#include <QFileInfo>

namespace ContrattoCattura {

QStringList argomenti(const Richiesta& r)
{
    QStringList a;
    switch (r.modo) {
    case ScreenshotMode::area:
        a << QStringLiteral("-i");
        break;
    case ScreenshotMode::window:
        a << QStringLiteral("-i") << QStringLiteral("-W");
        break;
    case ScreenshotMode::fullScreen:
        a << QStringLiteral("-x");
        break;
    }
    // Only a positive pid is written, because leggi rejects a zero or negative value after
    // "--escludi".
    if (r.pidEscluso > 0)
        a << QStringLiteral("--escludi") << QString::number(r.pidEscluso);
    // The path goes last, and leggi takes the first argument without a leading '-' as the path, so
    // a path that starts with '-' would not parse back.
    return a << r.percorso;
}

std::optional<Richiesta> leggi(const QStringList& argomenti)
{
    Richiesta r;
    bool interattiva = false, finestra = false, silenziosa = false;
    // Flags may come in any order and may repeat. A second argument that is not a flag is
    // rejected, because percorso is already set by then.
    for (qsizetype i = 0; i < argomenti.size(); ++i) {
        const QString& a = argomenti[i];
        if (a == QLatin1String("-i"))
            interattiva = true;
        else if (a == QLatin1String("-W"))
            finestra = true;
        else if (a == QLatin1String("-x"))
            silenziosa = true;
        else if (a == QLatin1String("--escludi") && i + 1 < argomenti.size()) {
            bool ok = false;
            // Pre-incrementing i consumes the pid, so the loop does not read it as the path.
            r.pidEscluso = argomenti[++i].toLongLong(&ok);
            if (!ok || r.pidEscluso <= 0)
                return std::nullopt;
        } else if (!a.startsWith(QLatin1Char('-')) && r.percorso.isEmpty())
            r.percorso = a;
        else
            return std::nullopt;
    }
    // Exactly one mode, and a path to write.
    if (r.percorso.isEmpty() || interattiva == silenziosa || (finestra && !interattiva))
        return std::nullopt;
    // For example, "-i -W a.png" gives window, "-i a.png" gives area and "-x a.png" gives
    // fullScreen. "-x -W" was already refused above, because it has -W without -i.
    r.modo = silenziosa ? ScreenshotMode::fullScreen : finestra ? ScreenshotMode::window : ScreenshotMode::area;
    return r;
}

bool chiedeModi(const QStringList& argomenti)
{
    // Only the exact one-element list counts. "--modi" next to anything else reaches leggi, which
    // rejects it because it starts with '-'.
    return argomenti == QStringList{QStringLiteral("--modi")};
}

QString nome(ScreenshotMode modo)
{
    switch (modo) {
    case ScreenshotMode::area:
        return QStringLiteral("area");
    case ScreenshotMode::window:
        return QStringLiteral("finestra");
    case ScreenshotMode::fullScreen:
        break;
    }
    // fullScreen falls out of the switch to "intero", and so does any value outside the enum.
    return QStringLiteral("intero");
}

QByteArray scriviModi(const QList<ScreenshotMode>& modi)
{
    QByteArray uscita;
    for (ScreenshotMode m : modi)
        uscita += nome(m).toLatin1() + '\n';
    return uscita;
}

QList<ScreenshotMode> leggiModi(const QByteArray& uscita)
{
    QList<ScreenshotMode> modi;
    // Each line is trimmed, so trailing "\r" or spaces still match. A mode named twice is kept
    // once, in order of first appearance.
    for (const QByteArray& riga : uscita.split('\n'))
        for (ScreenshotMode m : {ScreenshotMode::fullScreen, ScreenshotMode::area, ScreenshotMode::window})
            if (riga.trimmed() == nome(m).toLatin1() && !modi.contains(m))
                modi << m;
    return modi;
}

QString temporaneo(const QString& percorso)
{
    const QFileInfo f(percorso);
    // For example, "/home/u/Immagini/a.png" becomes "/home/u/Immagini/.a.png.parziale".
    return f.dir().filePath(QLatin1Char('.') + f.fileName() + QStringLiteral(".parziale"));
}

} // namespace ContrattoCattura
