/*
 * Drives SmartTrayView inside a black parent panel, with a DropManager built on a fake nearby-send
 * service, and checks rows, header controls, selection, drops in and drags out. It checks them
 * through rendered pixels, rectangles and the view's query methods. Each case builds its own
 * DropManager and Pannello, and init clears the tray folder first, so rows come only from files
 * that case adds. Clicks go through the clic helpers, which aim at the centre of a row part or
 * control rectangle, so the tests follow the view's own layout. The screenshot cases give the
 * manager a capture object tied to a FakeClock, so its delays pass only when the test advances the
 * clock.
 */
#include "AiutanteCatturaFinto.h"
#include "Controfigure.h"
#include "drops/DropManager.h"
#include "FakeClock.h"
#include "FakeInvioVicino.h"
#include "NotificheApp.h"
#include "views/RigaFileVassoio.h"
#include "views/SmartTrayView.h"
#include "TestOutput.h"

#include <QDrag>
#include <QImage>
#include <QMimeData>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using Parte = RigaFileVassoio::Parte;
using Controllo = SmartTrayView::Controllo;

// The two temporary directories live for the whole run: dati is exported as XDG_DATA_HOME in
// initTestCase, and cartella holds the sample files listed in file.
class TestSmartTrayView : public QObject {
    Q_OBJECT
    QTemporaryDir dati;
    // The sample files are created here once in initTestCase and shared by every case.
    QTemporaryDir cartella;
    // Four URLs in a fixed order: a PDF, the 8x8 PNG, a long-named text file and a Markdown note.
    // Cases index into it and expect rows in this same order.
    QList<QUrl> file;

    // Writes contenuto to a file of that name in cartella, replacing any earlier one, and returns
    // its local-file URL. The default one-byte content just keeps the file non-empty.
    QUrl nuovo(const QString& nome, const QByteArray& contenuto = "x")
    {
        QFile f(cartella.filePath(nome));
        f.open(QIODevice::WriteOnly);
        f.write(contenuto);
        return QUrl::fromLocalFile(f.fileName());
    }
    // Left click at dove, rounded to whole pixels, in w's own coordinates.
    static void clic(QWidget* w, const QPointF& dove) { QTest::mouseClick(w, Qt::LeftButton, {}, dove.toPoint()); }
    // Aims at the middle of one part of a row, so the click hits whatever the row lays out there.
    static void clic(RigaFileVassoio* r, Parte parte) { clic(r, r->rettangolo(parte).center()); }
    // The QRect becomes a QRectF before taking the centre, avoiding QRect's inclusive right edge:
    // for (0,0,10,10) QRect::center gives (4,4), QRectF gives (5,5).
    static void clic(SmartTrayView& v, Controllo c) { clic(&v, QRectF(v.rettangolo(c)).center()); }

    // A black panel holding the tab, as the notch shows it.
    struct Pannello {
        // Its black fill is what shows wherever the view paints nothing, which the pixel checks
        // rely on.
        QWidget fondo;
        // Owned by fondo through the Qt parent given at construction, so it goes away with the
        // panel.
        SmartTrayView* vista;
        // Files are added to the manager before the view exists, so the view starts with those
        // rows already in place.
        Pannello(DropManager& m, const QList<QUrl>& files = {})
        {
            for (const QUrl& u : files)
                m.addToTray(u);
            fondo.setAutoFillBackground(true);
            QPalette pal = fondo.palette();
            pal.setColor(QPalette::Window, Qt::black);
            fondo.setPalette(pal);
            fondo.resize(600, 300);
            vista = new SmartTrayView(m, &fondo);
            // The view is inset 20 on each side of the 600x300 panel, so a view point (x,y) is
            // (x+20,y+20) in a grab of fondo.
            vista->setGeometry(20, 20, 560, 260);
            fondo.show();
            // Waits until the window is shown, so grabs and mouse events reach a visible widget.
            QVERIFY(QTest::qWaitForWindowExposed(&fondo));
        }
    };

private slots:
    void initTestCase()
    {
        // Set before any DropManager is made, so anything reading XDG_DATA_HOME sees the temporary
        // directory.
        qputenv("XDG_DATA_HOME", QFile::encodeName(dati.path()));
        // A real PNG is saved rather than a text file, so the view can recognise it as an image;
        // immaginiNote later expects exactly this file.
        QImage img(8, 8, QImage::Format_RGB32);
        img.fill(Qt::red);
        img.save(cartella.filePath(QStringLiteral("Foto vacanze.png")));
        // The PDF gets a PDF header as content; the other two new files get the one-byte default.
        file = {nuovo(QStringLiteral("Report.pdf"), "%PDF-1.4\n"), QUrl::fromLocalFile(cartella.filePath(QStringLiteral("Foto vacanze.png"))),
                nuovo(QStringLiteral("Un nome di file davvero molto lungo per stare in una riga del vassoio.txt")),
                nuovo(QStringLiteral("note.md"))};
    }
    // Each case starts with an empty tray: a new store lists what the folder holds.
    void init() { QDir(DropManager::trayFolder()).removeRecursively(); }

    void anEmptyTrayShowsTheTitleAndTheDropZone()
    {
        FakeInvioVicino invio;
        DropManager m(invio);
        Pannello p(m);
        QVERIFY(p.vista->righe().isEmpty());
        for (Controllo c : {Controllo::chip, Controllo::invio, Controllo::svuota})
            QVERIFY(p.vista->rettangolo(c).isEmpty());
        const QImage img = salvaRender(p.fondo, QStringLiteral("tray-vuoto"));
        // The blue tray symbol of the drop zone is drawn in the file area.
        const QRect zona = p.vista->areaFile().translated(p.vista->pos());
        bool blu = false;
        // The scan stops at the first bluish pixel; bottom() and right() are left out of the
        // range.
        for (int y = zona.top(); y < zona.bottom() && !blu; ++y)
            for (int x = zona.left(); x < zona.right() && !blu; ++x)
                blu = img.pixelColor(x, y).blue() > 150 && img.pixelColor(x, y).red() < 60;
        QVERIFY(blu);
    }

    void selectingNarrowsTheActions()
    {
        FakeInvioVicino invio;
        DropManager m(invio);
        Pannello p(m, file);
        QCOMPARE(p.vista->righe().size(), 4);
        QVERIFY(p.vista->airDropDisponibile());
        // Only the PNG counts as an image; the PDF and text files do not.
        QCOMPARE(p.vista->immaginiNote(), QSet<QUrl>{file[1]});
        // With nothing selected, the send hint speaks of the whole tray.
        QCOMPARE(p.vista->aiuto(p.vista->rettangolo(Controllo::invio).center()),
                 QStringLiteral("Invia tutto il vassoio con AirDrop"));

        // Rows are picked out of order, 3 then 1. The selection is a set, and fileInteressati
        // still returns them in tray order, file[1] before file[3].
        clic(p.vista->righe()[3], Parte::selezione);
        clic(p.vista->righe()[1], Parte::selezione);
        QCOMPARE(p.vista->selezionati(), (QSet<QUrl>{file[1], file[3]}));
        QCOMPARE(p.vista->testoChip(), QStringLiteral("2 selezionati"));
        QCOMPARE(p.vista->aiuto(p.vista->rettangolo(Controllo::invio).center()),
                 QStringLiteral("Invia i 2 elementi selezionati con AirDrop"));
        QCOMPARE(p.vista->aiuto(p.vista->rettangolo(Controllo::chip).center()), QStringLiteral("Annulla la selezione"));
        QCOMPARE(p.vista->fileInteressati(), (QList<QUrl>{file[1], file[3]}));
        // Of the two selected files only the PNG is an image.
        QCOMPARE(p.vista->immaginiInteressate(), QList<QUrl>{file[1]});
        QVERIFY(p.vista->righe()[1]->stato().selezionata);
        QCOMPARE(p.vista->righe()[1]->aiuto(p.vista->righe()[1]->rettangolo(Parte::selezione).center()),
                 QStringLiteral("Deseleziona"));

        // The header's share button sends the selection in tray order.
        clic(*p.vista, Controllo::invio);
        // The sent list follows tray order, not click order.
        QCOMPARE(invio.inviati.last(), (QStringList{file[1].toLocalFile(), file[3].toLocalFile()}));
        // A row's share button sends that file alone.
        clic(p.vista->righe()[0], Parte::invio);
        QCOMPARE(invio.inviati.last(), QStringList{file[0].toLocalFile()});

        // Pressing twice leaves the selection as it was.
        clic(p.vista->righe()[3], Parte::selezione);
        clic(p.vista->righe()[3], Parte::selezione);
        QCOMPARE(p.vista->selezionati().size(), 2);
        // The chip clears the selection and then has no rectangle.
        clic(*p.vista, Controllo::chip);
        QVERIFY(p.vista->selezionati().isEmpty());
        QVERIFY(p.vista->rettangolo(Controllo::chip).isEmpty());
        // With no selection, the files acted on are the whole tray, in the manager's order.
        QCOMPARE(p.vista->fileInteressati(), m.draggedFiles());
    }

    void deletingASelectedFileDropsItFromTheSelection()
    {
        FakeInvioVicino invio;
        DropManager m(invio);
        Pannello p(m, file);
        clic(p.vista->righe()[2], Parte::selezione);
        QCOMPARE(p.vista->testoChip(), QStringLiteral("1 selezionati"));
        // Deleting removes the entry from the tray only; the next checks show the file on disk
        // still exists.
        clic(p.vista->righe()[2], Parte::elimina);
        QCOMPARE(m.draggedFiles(), (QList<QUrl>{file[0], file[1], file[3]}));
        QVERIFY(QFileInfo::exists(file[2].toLocalFile()));
        // The deleted row's selection goes too, so the chip disappears.
        QVERIFY(p.vista->selezionati().isEmpty());
        QVERIFY(p.vista->rettangolo(Controllo::chip).isEmpty());
        QList<QUrl> mostrati;
        // The rebuilt rows match the manager's list in the same order.
        for (RigaFileVassoio* r : p.vista->righe())
            mostrati << r->file();
        QCOMPARE(mostrati, m.draggedFiles());

        clic(p.vista->righe()[0], Parte::selezione);
        // Clearing the tray while a row is selected also empties the selection and removes every
        // row.
        clic(*p.vista, Controllo::svuota);
        QVERIFY(m.draggedFiles().isEmpty());
        QVERIFY(p.vista->selezionati().isEmpty());
        QVERIFY(p.vista->righe().isEmpty());
    }

    void withoutADeviceThereIsNoShareButton()
    {
        FakeInvioVicino invio;
        // Set before the manager and view are built.
        invio.disponibile = false;
        DropManager m(invio);
        m.addToTray(file[0]);
        Pannello p(m);
        QVERIFY(!p.vista->airDropDisponibile());
        // The send control is gone but the clear control stays.
        QVERIFY(p.vista->rettangolo(Controllo::invio).isEmpty());
        QVERIFY(!p.vista->rettangolo(Controllo::svuota).isEmpty());
        RigaFileVassoio* r = p.vista->righe()[0];
        QVERIFY(r->rettangolo(Parte::invio).isEmpty());
        // Clicks 38 pixels left of the delete button's centre; with no device nothing is sent and
        // the file stays in the tray.
        clic(r, r->rettangolo(Parte::elimina).center() - QPointF(38, 0));
        QVERIFY(invio.inviati.isEmpty());
        QCOMPARE(m.draggedFiles().size(), 1);
    }

    void thePointerBelongsToTheLastRowEntered()
    {
        FakeInvioVicino invio;
        DropManager m(invio);
        m.addToTray(file[0]);
        m.addToTray(file[1]);
        Pannello p(m);
        auto* a = p.vista->righe()[0];
        auto* b = p.vista->righe()[1];
        // B is entered before A is left, as a pointer crossing adjacent rows can produce. A's late
        // Leave must not clear B as the row under the mouse.
        QEnterEvent entraA(QPointF(10, 10), QPointF(10, 10), QPointF(10, 10));
        QApplication::sendEvent(a, &entraA);
        QCOMPARE(p.vista->rigaSottoIlMouse(), std::optional<QUrl>(file[0]));
        QEnterEvent entraB(QPointF(10, 10), QPointF(10, 10), QPointF(10, 10));
        QApplication::sendEvent(b, &entraB);
        QEvent esceA(QEvent::Leave);
        QApplication::sendEvent(a, &esceA);
        QCOMPARE(p.vista->rigaSottoIlMouse(), std::optional<QUrl>(file[1]));
        QVERIFY(b->stato().sottoIlMouse && !a->stato().sottoIlMouse);

        // Hover inside a row marks one part at a time; QTRY waits until the move has been
        // processed.
        QTest::mouseMove(b, b->rettangolo(Parte::elimina).center().toPoint());
        QTRY_VERIFY(b->stato().hoverElimina);
        QTest::mouseMove(b, b->rettangolo(Parte::invio).center().toPoint());
        QTRY_VERIFY(b->stato().hoverInvio);
        QVERIFY(!b->stato().hoverElimina);
    }

    void draggingARowHandsOutItsFile()
    {
        FakeInvioVicino invio;
        DropManager m(invio);
        m.addToTray(file[0]);
        Pannello p(m);
        auto* r = p.vista->righe()[0];
        // Counts trascinamentoAvviato emissions from the shared notifier.
        QSignalSpy avvii(&NotificheApp::shared(), &NotificheApp::trascinamentoAvviato);
        QList<QUrl> trascinati;
        QMap<QString, QByteArray> formati;
        // Stays -1 until the drag has been read.
        int avviiAllInizio = -1;
        // QPointer turns null if the row is deleted during the drag, so leggiDrag does not call
        // findChild on a dead widget.
        QPointer<RigaFileVassoio> riga(r);
        // The trascinati.isEmpty() guard keeps only the first reading. That reading comes either
        // from the timer inside a blocking drag loop or from the call after sendEvent. The signal
        // count is noted at that moment.
        auto leggiDrag = [&] {
            if (QDrag* drag = riga ? riga->findChild<QDrag*>() : nullptr; drag && trascinati.isEmpty()) {
                trascinati = drag->mimeData()->urls();
                for (const QString& f : drag->mimeData()->formats())
                    formati[f] = drag->mimeData()->data(f);
                avviiAllInizio = avvii.count();
            }
        };
        // A platform whose drag runs its own loop is read and ended from inside it.
        QTimer::singleShot(0, &p.fondo, [&] {
            leggiDrag();
            QDrag::cancel();
        });
        // A press at the centre, then a 30-pixel move with the left button held, past the usual
        // start-drag distance, starts the drag.
        const QPoint inizio = r->rect().center();
        QTest::mousePress(r, Qt::LeftButton, {}, inizio);
        QMouseEvent sposta(QEvent::MouseMove, QPointF(inizio + QPoint(30, 0)), r->mapToGlobal(QPointF(inizio + QPoint(30, 0))),
                           Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(r, &sposta);
        leggiDrag();
        QCOMPARE(avvii.count(), 1);
        // Equal to 1 when the drag is read, so the signal had already fired while the drag was in
        // progress.
        QCOMPARE(avviiAllInizio, 1);
        // A stand-in of the row's file under its name: a target that moves
        // it away, as "Move Here" does, leaves the row's file in place.
        QCOMPARE(trascinati.size(), 1);
        const QString fuori = trascinati.first().toLocalFile();
        QCOMPARE(trascinati.first().fileName(), QStringLiteral("Report.pdf"));
        QCOMPARE(Controfigure::originale(fuori), file[0].toLocalFile());
        // The handed-out file is moved away; the original must still be there.
        QVERIFY(QFile::rename(fuori, cartella.filePath(QStringLiteral("Spostato.pdf"))));
        QVERIFY(QFileInfo::exists(file[0].toLocalFile()));
        // What GTK and KDE programs read for files, and the path as text.
        const QByteArray url = trascinati.first().toEncoded();
        QCOMPARE(formati.value(QStringLiteral("application/x-kde4-urilist")), url + "\r\n");
        QCOMPARE(formati.value(QStringLiteral("x-special/gnome-copied-files")), "copy\n" + url);
        QCOMPARE(formati.value(QStringLiteral("text/plain")), fuori.toUtf8());
        // The tray still lists the original file after the drag.
        QCOMPARE(m.draggedFiles(), QList<QUrl>{file[0]});
    }

    void aDropIsAcceptedAndLandsInTheTray()
    {
        FakeInvioVicino invio;
        DropManager m(invio);
        Pannello p(m);
        QMimeData testo;
        // Plain text, not a file, is offered.
        testo.setText(QStringLiteral("Promemoria\nchiamare Anna"));
        // Drop events use view coordinates, so the file area's centre is passed directly.
        const QPoint dentro = p.vista->areaFile().center();
        QDragEnterEvent entra(dentro, Qt::CopyAction, &testo, Qt::LeftButton, {});
        QApplication::sendEvent(p.vista, &entra);
        QVERIFY(entra.isAccepted());
        QVERIFY(p.vista->isDropTargeted());
        salvaRender(p.fondo, QStringLiteral("tray-vuoto-bersaglio"));
        QDropEvent lascia(dentro, Qt::CopyAction, &testo, Qt::LeftButton, {});
        QApplication::sendEvent(p.vista, &lascia);
        QVERIFY(lascia.isAccepted());
        QVERIFY(!p.vista->isDropTargeted());
        // The file may appear after the event returns, hence QTRY. The text becomes a .txt named
        // after its first line.
        QTRY_COMPARE(m.draggedFiles().size(), 1);
        QCOMPARE(m.draggedFiles().first().fileName(), QStringLiteral("Promemoria.txt"));
        QTRY_COMPARE(p.vista->righe().size(), 1);

        // A tray file dragged back in, as the stand-in a drag out hands
        // over, is refused: it would be listed twice.
        QMimeData proprio;
        // Controfigure::per yields the URL a drag out would hand over for this tray file.
        proprio.setUrls({Controfigure::per(m.draggedFiles().first())});
        QDragEnterEvent torna(dentro, Qt::CopyAction, &proprio, Qt::LeftButton, {});
        QApplication::sendEvent(p.vista, &torna);
        QVERIFY(!torna.isAccepted());
        QDropEvent lasciaProprio(dentro, Qt::CopyAction, &proprio, Qt::LeftButton, {});
        // Cleared before sending, so an accepted state afterwards can only come from the view.
        lasciaProprio.setAccepted(false);
        QApplication::sendEvent(p.vista, &lasciaProprio);
        QVERIFY(!lasciaProprio.isAccepted());

        // Mime data with no formats at all is refused on entry and on drop.
        QMimeData vuoto;
        QDragEnterEvent entraVuoto(dentro, Qt::CopyAction, &vuoto, Qt::LeftButton, {});
        QApplication::sendEvent(p.vista, &entraVuoto);
        QVERIFY(!entraVuoto.isAccepted());
        QDropEvent lasciaVuoto(dentro, Qt::CopyAction, &vuoto, Qt::LeftButton, {});
        lasciaVuoto.setAccepted(false);
        QApplication::sendEvent(p.vista, &lasciaVuoto);
        QVERIFY(!lasciaVuoto.isAccepted());
        // A drag entering over the header is followed, and accepted only once over the file area.
        QDragEnterEvent sopra(QPoint(5, 5), Qt::CopyAction, &testo, Qt::LeftButton, {});
        QApplication::sendEvent(p.vista, &sopra);
        // Accepting the enter over the header keeps move events coming, though nothing is
        // highlighted yet.
        QVERIFY(sopra.isAccepted());
        QVERIFY(!p.vista->isDropTargeted());
        QDragMoveEvent ancoraSopra(QPoint(5, 5), Qt::CopyAction, &testo, Qt::LeftButton, {});
        QApplication::sendEvent(p.vista, &ancoraSopra);
        // The move still over the header is refused; the move into the file area is accepted and
        // turns on the highlight.
        QVERIFY(!ancoraSopra.isAccepted());
        QDragMoveEvent giu(dentro, Qt::CopyAction, &testo, Qt::LeftButton, {});
        QApplication::sendEvent(p.vista, &giu);
        QVERIFY(giu.isAccepted());
        QVERIFY(p.vista->isDropTargeted());
    }

    void screenshotOfATrayWithFiles()
    {
        FakeInvioVicino invio;
        DropManager m(invio);
        Pannello p(m, file);
        clic(p.vista->righe()[1], Parte::selezione);
        QEnterEvent entra(QPointF(10, 10), QPointF(10, 10), QPointF(10, 10));
        // Row 2 is marked as hovered for the rendered image.
        QApplication::sendEvent(p.vista->righe()[2], &entra);
        const QImage img = salvaRender(p.fondo, QStringLiteral("tray-file"));
        // The grab carries the screen's device pixel ratio, so its size is the panel's times that
        // ratio.
        QCOMPARE(img.size(), p.fondo.size() * img.devicePixelRatio());
        // More files than fit scroll under the header.
        m.addToTray(nuovo(QStringLiteral("Preventivo.docx")));
        m.addToTray(nuovo(QStringLiteral("Archivio.zip")));
        // True once each row starts at or below the previous row's bottom and the last row reaches
        // past the file area's height.
        auto distese = [&] {
            const QList<RigaFileVassoio*> r = p.vista->righe();
            for (int i = 1; i < r.size(); ++i)
                if (r[i]->y() < r[i - 1]->geometry().bottom())
                    return false;
            return r.last()->geometry().bottom() > p.vista->areaFile().height();
        };
        QTRY_VERIFY(distese());
        salvaRender(p.fondo, QStringLiteral("tray-file-molti"));
        // A drag over a full tray outlines the list instead of tinting it.
        QMimeData link;
        // A web link rather than a local file is offered.
        link.setUrls({QUrl(QStringLiteral("https://example.com"))});
        QDragEnterEvent entraLink(p.vista->areaFile().center(), Qt::CopyAction, &link, Qt::LeftButton, {});
        QApplication::sendEvent(p.vista, &entraLink);
        QVERIFY(p.vista->isDropTargeted());
        const QImage bersaglio = salvaRender(p.fondo, QStringLiteral("tray-file-bersaglio"));
        const QRect area = p.vista->areaFile().translated(p.vista->pos());
        int blu = 0;
        // Counts bluish pixels on the top 3 lines of the file area, 20 in from each side; more
        // than 50 means an outline runs along the top.
        for (int x = area.left() + 20; x < area.right() - 20; ++x)
            for (int y = area.top(); y < area.top() + 3; ++y)
                blu += bersaglio.pixelColor(x, y).blue() > 100 && bersaglio.pixelColor(x, y).red() < 80;
        QVERIFY(blu > 50);
        // The rows still show under the outline.
        QVERIFY(bersaglio.pixelColor(area.left() + 60, area.top() + 30) != QColor(Qt::black));
    }

    void theScreenshotBarHidesTheNotchThenReportsTheEndAndThePicture()
    {
        FakeInvioVicino invio;
        FakeClock clock;
        QTemporaryDir lavoro;
        // Area is cancelled; the whole screen and the window are saved.
        const QString aiutante = AiutanteCatturaFinto::scrivi(
            lavoro.path(), QStringLiteral("case \" $* \" in *\" -x \"*|*\" -W \"*) %1;; *) exit 1;; esac").arg(AiutanteCatturaFinto::salva()));
        // The manager captures through CatturaSchermo, timed by the fake clock and running the
        // helper script written above.
        DropManager m(invio, std::make_unique<CatturaSchermo>(clock, aiutante));
        Pannello p(m);
        QStringList eventi;
        // Each callback appends a word to eventi, so the order of hide, end and completion can be
        // compared.
        p.vista->setRichiami({
            .onRequestHideNotch = [&] { eventi << QStringLiteral("nascondi"); },
            .onCatturaCompletata =
                [&](const QUrl& u) { eventi << (m.draggedFiles().contains(u) ? QStringLiteral("completata") : QString()); },
            .onCatturaTerminata = [&] { eventi << QStringLiteral("terminata"); },
        });
        // Three buttons 8 apart across the width, 4 under the label, which is 16 under the files.
        const QRect area = p.vista->rettangolo(Controllo::area);
        // The -1 comes from QRect's inclusive right(): a button ending at x=99 and the next
        // starting at 108 leaves 8 free pixels.
        QCOMPARE(area.left() - p.vista->rettangolo(Controllo::intero).right() - 1, 8);
        // The window button ends flush with the view's right edge.
        QCOMPARE(p.vista->rettangolo(Controllo::finestra).right(), p.vista->width() - 1);
        QCOMPARE(area.top() - p.vista->etichettaScreenshot().bottom() - 1, 4);
        QCOMPARE(p.vista->etichettaScreenshot().top() - p.vista->areaFile().bottom() - 1, 16);
        salvaRender(p.fondo, QStringLiteral("tray-barra-screenshot"));

        // Each control, the delay the clock is expected to hold, and the events that must follow.
        const QList<std::tuple<Controllo, double, QStringList>> casi{
            {Controllo::intero, 0.5, {"nascondi", "terminata", "completata"}},
            {Controllo::area, 0.25, {"nascondi", "terminata"}},
            {Controllo::finestra, 0.25, {"nascondi", "terminata", "completata"}}};
        for (const auto& [controllo, pausa, attesi] : casi) {
            eventi.clear();
            clic(*p.vista, controllo);
            // Hiding the notch is asked for at once, before any delay has passed.
            QCOMPARE(eventi, QStringList{"nascondi"});
            // FakeClock reports the pending delay, and advancing by it lets the capture go on.
            QCOMPARE(clock.nextDue(), pausa);
            clock.advance(pausa);
            QTRY_COMPARE(eventi, attesi);
        }
        // Full screen and window each add a file; the cancelled area adds none.
        QCOMPARE(m.draggedFiles().size(), 2);
    }

    void theBarDimsWhatTheSessionCannotTakeAndTellsAFailure()
    {
        FakeInvioVicino invio;
        FakeClock clock;
        QTemporaryDir lavoro;
        DropManager m(invio, std::make_unique<CatturaSchermo>(
                                 clock, AiutanteCatturaFinto::scrivi(lavoro.path(), QStringLiteral("exit 2"),
                                                                     QStringLiteral("intero"))));
        Pannello p(m);
        int nascosto = 0;
        p.vista->setRichiami({.onRequestHideNotch = [&] { ++nascosto; }, .onCatturaCompletata = {}, .onCatturaTerminata = {}});
        // Polled with QTRY because the available modes become known after the view starts.
        QTRY_COMPARE(p.vista->statoBarra().possibili, QList<ScreenshotMode>{ScreenshotMode::fullScreen});
        clic(*p.vista, Controllo::area);
        // A click on a mode that is not available does not hide the notch.
        QCOMPARE(nascosto, 0);
        QCOMPARE(p.vista->aiuto(p.vista->rettangolo(Controllo::finestra).center()),
                 QStringLiteral("Non disponibile in questa sessione"));
        salvaRender(p.fondo, QStringLiteral("tray-barra-solo-intero"));
        clic(*p.vista, Controllo::intero);
        clock.advance(0.5);
        // After the delay the helper exits with an error, and the bar's state records the failure.
        QTRY_VERIFY(p.vista->statoBarra().nonRiuscita);
        QCOMPARE(BarraScreenshotVassoio::testoEtichetta(p.vista->statoBarra()), QStringLiteral("Screenshot non riuscito"));
        salvaRender(p.fondo, QStringLiteral("tray-barra-non-riuscita"));

        // No way at all: words instead of the buttons, which are gone.
        DropManager senza(invio, std::make_unique<CatturaSchermo>(
                                     clock, AiutanteCatturaFinto::scrivi(lavoro.path(), QStringLiteral("exit 2"), QString())));
        // A second manager and panel whose helper offers no mode.
        Pannello q(senza);
        QTRY_VERIFY(q.vista->rettangolo(Controllo::intero).isEmpty());
        // The bar gives a non-empty text where the buttons would be.
        QVERIFY(!BarraScreenshotVassoio::testoAlPostoDeiBottoni(q.vista->statoBarra()).isEmpty());
        salvaRender(q.fondo, QStringLiteral("tray-barra-nessun-modo"));
    }
};

// QTEST_MAIN builds a QApplication, which the widgets need.
QTEST_MAIN(TestSmartTrayView)
#include "tst_SmartTrayView.moc"
