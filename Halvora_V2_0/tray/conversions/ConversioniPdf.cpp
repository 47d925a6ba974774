#include "conversions/ConversioniPdf.h"

#include "Aiutanti.h"
#include "conversions/NomeLibero.h"

#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QPainter>
#include <QProcess>
#include <QtMath>
#include <QtPdf/QPdfDocument>

// qpdf's own smart pointers are std::shared_ptr from here on.
#define POINTERHOLDER_TRANSITION 4
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <list>

namespace ConversioniPdf {

std::optional<QString> unisciPDF(const QStringList& pdf, const QString& cartella, const QString& base,
                                 const Interruzione& stop)
{
    if (pdf.size() < 2)
        return std::nullopt;
    try {
        QPDF unito;
        unito.emptyPDF();
        unito.setSuppressWarnings(true);
        QPDFPageDocumentHelper pagineUnite(unito);
        // The sources must live until the write: their pages' content is copied then,
        // so even a source that failed half way is kept.
        std::list<QPDF> sorgenti;
        int pagine = 0;
        for (const QString& percorso : pdf) {
            if (stop.richiesta())
                return std::nullopt;
            QPDF& sorgente = sorgenti.emplace_back();
            sorgente.setSuppressWarnings(true);
            try {
                sorgente.processFile(QFile::encodeName(percorso).constData());
                for (QPDFPageObjectHelper& p : QPDFPageDocumentHelper(sorgente).getAllPages()) {
                    pagineUnite.addPage(p, false);
                    ++pagine;
                }
            } catch (const std::exception&) {
                // Unreadable or damaged past repair: skipped, the others still go in.
            }
        }
        if (pagine == 0 || stop.richiesta())
            return std::nullopt;
        auto nome = NomeLibero::riserva(cartella, base, QStringLiteral("pdf"));
        if (!nome)
            return std::nullopt;
        // The writer keeps the name it is given, not a copy: it must outlive it.
        const QByteArray file = QFile::encodeName(nome->temporaneo());
        QPDFWriter scrittore(unito, file.constData());
        scrittore.write();
        return nome->conferma();
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

QImage renderPagina(QPdfDocument& documento, int pagina, double scala)
{
    if (pagina < 0 || pagina >= documento.pageCount())
        return {};
    const QSizeF punti = documento.pagePointSize(pagina);
    double w = punti.width() * scala, h = punti.height() * scala;
    if (!(w >= 1 && h >= 1))
        return {};
    if (w * h > double(kPixelPaginaMassimi)) {
        const double riduzione = qSqrt(double(kPixelPaginaMassimi) / (w * h));
        w *= riduzione;
        h *= riduzione;
    }
    const QSize dimensione(qMax(1, int(w)), qMax(1, int(h)));
    const QImage resa = documento.render(pagina, dimensione);
    if (resa.isNull())
        return {};
    QImage suBianco(resa.size(), QImage::Format_RGB32);
    suBianco.fill(Qt::white);
    QPainter p(&suBianco);
    p.drawImage(0, 0, resa);
    return suBianco;
}

QString programmaPagine()
{
#ifdef HALVORA_PAGINE
    return Aiutanti::percorso(QStringLiteral("halvora-pagine"), QStringLiteral(HALVORA_PAGINE));
#else
    return Aiutanti::percorso(QStringLiteral("halvora-pagine"));
#endif
}

QStringList pdfInImmagini(const QString& pdf, const QString& cartella, const Interruzione& stop)
{
    if (stop.richiesta())
        return {};
    // In the helper: a page may take seconds, and a stop or a quit cannot
    // wait for it. Its lines are read here, on the worker.
    QProcess aiutante;
    aiutante.setProgram(programmaPagine());
    aiutante.setArguments({pdf, cartella});
    aiutante.setStandardInputFile(QProcess::nullDevice());
    aiutante.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    aiutante.start();
    QStringList pagine;
    if (!aiutante.waitForStarted(10000))
        return pagine;
    int totale = 0;
    for (;;) {
        if (stop.richiesta()) {
            aiutante.kill();
            aiutante.waitForFinished(5000);
            // What it was writing, and the name it held for it.
            NomeLibero::scartaAvanzi(cartella, QLatin1Char('.') + QFileInfo(pdf).completeBaseName()
                                                   + QStringLiteral("-pagina-"));
            break;
        }
        while (aiutante.canReadLine()) {
            const QByteArray riga = aiutante.readLine().chopped(1);
            if (riga.startsWith("pagine ")) {
                totale = riga.mid(7).toInt();
                stop.avanza(0, totale);
            } else if (riga.startsWith("pagina ")) {
                const QByteArray resto = riga.mid(7);
                const qsizetype spazio = resto.indexOf(' ');
                const QString file = spazio < 0 ? QString() : QFile::decodeName(resto.mid(spazio + 1));
                if (!file.isEmpty())
                    pagine << file;
                stop.avanza(resto.left(spazio).toInt(), totale);
            }
        }
        if (aiutante.state() == QProcess::NotRunning && !aiutante.canReadLine())
            break;
        aiutante.waitForReadyRead(100);
    }
    return pagine;
}

} // namespace ConversioniPdf
