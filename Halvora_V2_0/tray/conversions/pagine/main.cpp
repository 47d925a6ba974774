// halvora-pagine PDF FOLDER: writes every page of PDF into FOLDER as
// <stem>-pagina-<n>.png, one after the other, and tells each on its
// standard output: "pagine N" first, then "pagina I PATH" for each page
// (PATH empty when the page gave nothing). Exit 0 when the document could
// be read, 1 otherwise. Ended at any moment, it leaves only hidden
// temporaries, which the tray removes.
#include "conversions/ConversioniPdf.h"
#include "conversions/NomeLibero.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QImageWriter>
#include <QtPdf/QPdfDocument>
#include <csignal>
#include <cstdio>
#include <sys/prctl.h>
#include <unistd.h>

int main(int argc, char** argv)
{
    // Never outlives the application that asked.
    const pid_t genitore = getppid();
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != genitore)
        return 1;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList argomenti = app.arguments().mid(1);
    if (argomenti.size() != 2) {
        std::fputs("uso: halvora-pagine FILE.pdf CARTELLA\n", stderr);
        return 1;
    }
    const QString& pdf = argomenti[0];
    const QString& cartella = argomenti[1];
    QPdfDocument documento;
    if (documento.load(pdf) != QPdfDocument::Error::None)
        return 1;
    std::printf("pagine %d\n", documento.pageCount());
    std::fflush(stdout);
    const QString stem = QFileInfo(pdf).completeBaseName();
    for (int i = 0; i < documento.pageCount(); ++i) {
        QString scritto;
        const QImage img = ConversioniPdf::renderPagina(documento, i, 2);
        // Numbered after the page itself, also when earlier pages were skipped.
        auto nome = img.isNull() ? std::nullopt
                                 : NomeLibero::riserva(cartella, stem + QStringLiteral("-pagina-") + QString::number(i + 1),
                                                       QStringLiteral("png"));
        if (nome && QImageWriter(nome->temporaneo(), "png").write(img))
            if (auto fatto = nome->conferma())
                scritto = *fatto;
        std::printf("pagina %d %s\n", i + 1, QFile::encodeName(scritto).constData());
        std::fflush(stdout);
    }
    return 0;
}
