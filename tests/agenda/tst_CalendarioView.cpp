/*
 * Tests for the calendar tab: each test builds a Banco, which wires a fake clock fixed at 9:00 on
 * kOggi, an ini file, a store over a temporary folder, a CalendarioManager that takes ownership of
 * a job queue, a DettaturaVocale whose transcriber the test answers by hand, and a CalendarioView
 * shown on a black panel. The Banco constructor starts the manager only once the view is up and
 * active, then drains the queue, so every test begins with the first read applied. Tests act
 * through the view's widgets, call svuota() after each action that reaches the store, and check
 * the result in the view or in the store file, which leggiScritto reads back with libical. The
 * file URL handler is redirected to apri(), so any folder the view opens is recorded in aperti
 * instead.
 */
#include "CalendarioManager.h"
#include "CalendarioView.h"
#include "CompositorePromemoria.h"
#include "CompositoreView.h"
#include "DettaturaVocale.h"
#include "ElencoAgenda.h"
#include "FakeAudio.h"
#include "FakeClock.h"
#include "Ical.h"
#include "SupportoAgenda.h"
#include "TestOutput.h"
#include "UserDefaults.h"

#include <QAction>
#include <QDateTimeEdit>
#include <QDesktopServices>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QLabel>
#include <QTest>
#include <QUrl>

using namespace Prova;
using Esito = DettaturaVocale::Esito;

namespace {

// Monday 2 March 2026 (the header test expects "lunedì 2 marzo"); the fake clock starts at 9:00 on
// this day.
const QDate kOggi(2026, 3, 2);
// A local time on kOggi shifted by whole days; for example alle(11, 30, 1) is 3 March at 11:30 and
// alle(0, 0, 1) is the following midnight.
QDateTime alle(int ora, int minuto = 0, int giorni = 0)
{
    // Qt::LocalTime makes these values follow the zone that usaFusoDiProva sets in initTestCase,
    // like the times the view shows.
    return QDateTime(kOggi.addDays(giorni), QTime(ora, minuto), Qt::LocalTime);
}

// The dark notch behind the tab.
class Pannello final : public QWidget {
protected:
    // A black fill, so the saved renders show the tab against the dark background it sits on.
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), Qt::black); }
};

// What the store holds of one reminder, read back from its file.
struct Scritto {
    // The VTODO's due time, converted with Ical::data.
    QDateTime scadenza;
    QString regola;       // empty: does not repeat
    int anticipo = 0;     // seconds from the due time to the alarm
    int allarmi = 0;
};

// Parses the whole file and returns the first VTODO whose summary equals titolo, or nullopt when
// no VTODO has that title.
std::optional<Scritto> leggiScritto(const QString& file, const QString& titolo)
{
    Ical::Componente radice = Ical::leggi(leggiFile(file));
    for (icalcomponent* t : Ical::componenti(radice.get(), ICAL_VTODO_COMPONENT)) {
        if (QString::fromUtf8(icalcomponent_get_summary(t)) != titolo)
            continue;
        Scritto s;
        s.scadenza = Ical::data(Ical::scadenza(t));
        // A missing RRULE leaves regola empty; a present one is turned back into text, such as
        // "FREQ=WEEKLY".
        if (icalproperty* r = icalcomponent_get_first_property(t, ICAL_RRULE_PROPERTY)) {
            auto regola = icalproperty_get_rrule(r);
            // The _r variant returns a string the caller owns, which is why it is freed once it
            // has been copied into a QString.
            char* testo = icalrecurrencetype_as_string_r(&regola);
            s.regola = QString::fromUtf8(testo);
            free(testo);
        }
        // Every VALARM is counted; when there are several, anticipo keeps the value of the last
        // one.
        for (icalcomponent* a = icalcomponent_get_first_component(t, ICAL_VALARM_COMPONENT); a;
             a = icalcomponent_get_next_component(t, ICAL_VALARM_COMPONENT)) {
            ++s.allarmi;
            const icaltriggertype trig =
                icalproperty_get_trigger(icalcomponent_get_first_property(a, ICAL_TRIGGER_PROPERTY));
            // A trigger is either a duration relative to the due time or an absolute time; an
            // absolute one is turned into seconds from scadenza, so an alarm at 10:30 for a
            // reminder due at 11:30 gives -3600 either way.
            s.anticipo = icaltime_is_null_time(trig.time) ? icaldurationtype_as_int(trig.duration)
                                                           : int(s.scadenza.secsTo(Ical::data(trig.time)));
        }
        return s;
    }
    return std::nullopt;
}

} // namespace

// The calendar tab on a temporary store folder, the fake clock, the fake
// audio backend and a transcriber that answers when the test says.
class TestCalendarioView : public QObject {
    Q_OBJECT
    QTemporaryDir radice;
    // Numbers the folders and ini files, so each banco() call gets a fresh calN store and impN.ini
    // settings file.
    int contatore = 0;
    // The URLs that QDesktopServices passed to apri() rather than opening them.
    QList<QUrl> aperti;

    // One complete calendar tab; members are built in declaration order, which the constructor
    // depends on.
    struct Banco {
        FakeClock clock{alle(9)};
        UserDefaults impostazioni;
        // Shared with the manager; the test keeps it to set fallisci and to locate the default
        // list file.
        std::shared_ptr<ArchivioFallibile> archivio;
        // Taken in the initializer before the queue is moved into the manager; because coda is
        // declared before manager, c.get() still sees the pointer.
        CodaArchivio* coda;
        CalendarioManager manager;
        FakeBackendAudio audio;
        // One pending callback per transcription request; a test answers request n by calling
        // trascrizioni[n].
        QList<std::function<void(Esito)>> trascrizioni;
        DettaturaVocale::Trascrittore vero; // when set, the real recogniser answers
        Pannello pannello;
        CalendarioView* vista;

        Banco(const QString& cartella, const QString& ini, std::unique_ptr<CodaArchivio> c = std::make_unique<CodaThread>())
            : impostazioni(ini), archivio(std::make_shared<ArchivioFallibile>(cartella)), coda(c.get()),
              manager(clock, impostazioni, archivio, std::move(c))
        {
            // The transcriber forwards to vero when a test has set it and otherwise holds the
            // callback, so the test decides when and with what the transcription ends.
            auto dettatura = std::make_unique<DettaturaVocale>(
                audio, clock, impostazioni,
                [this](const QString& file, bool solo, std::function<void(Esito)> f) {
                    if (vero)
                        vero(file, solo, std::move(f));
                    else
                        trascrizioni.append(std::move(f));
                });
            // The size of the notch, in which the view fills the whole panel.
            pannello.resize(440, 389);
            // Parented to the panel, which therefore owns the view; vista is just a pointer to it.
            vista = new CalendarioView(manager, clock, std::move(dettatura), &pannello);
            vista->setGeometry(pannello.rect());
            pannello.show();
            pannello.activateWindow();
            // Waiting for an active window before going on, so the focus and click tests act on a
            // live window.
            QVERIFY(QTest::qWaitForWindowActive(&pannello));
            // Started only once the view exists, then drained, so the first read of the store has
            // been applied before any check.
            manager.avvia();
            svuota();
        }
        // Every job queued so far has run and its result is applied.
        void svuota()
        {
            // Each round queues a marker job whose queued call to the main thread sets fatto; by
            // the time it runs, results posted earlier have been delivered. A second round covers
            // jobs queued while those results were being applied, such as the refresh after a
            // creation.
            for (int giro = 0; giro < 2; ++giro) {
                bool fatto = false;
                coda->accoda(
                    [&fatto] { QMetaObject::invokeMethod(qApp, [&fatto] { fatto = true; }, Qt::QueuedConnection); });
                QTRY_VERIFY_WITH_TIMEOUT(fatto, 5000);
            }
        }
        CompositorePromemoria& compositore() { return vista->compositore(); }
        QLineEdit* campo() { return vista->barra()->campo(); }
        void scrivi(const QString& testo)
        {
            // Clearing first makes the field hold exactly testo, rather than testo appended to
            // what was there.
            campo()->clear();
            QTest::keyClicks(campo(), testo);
        }
        void invio()
        {
            QTest::keyClick(campo(), Qt::Key_Return);
            // Drained so that the creation Return started is already in the store when the test
            // reads it.
            svuota();
        }
        std::optional<Scritto> scritto(const QString& titolo)
        {
            const auto elenco = archivio->elencoPredefinito();
            // When the store has no default list, the result is nullopt, as for a missing title.
            return elenco ? leggiScritto(*elenco, titolo) : std::nullopt;
        }
        QImage render(const QString& nome)
        {
            // Animations are finished first so the image shows the final layout rather than a
            // frame in mid-motion.
            vista->completaAnimazioni();
            return salvaRender(pannello, nome);
        }
    };

    std::unique_ptr<Banco> banco(const QString& cartella = {})
    {
        ++contatore;
        // With no folder given, the store goes to a fresh calN; an explicit folder is used as it
        // is, while the counter still advances for the ini file.
        return std::make_unique<Banco>(cartella.isEmpty() ? radice.filePath(QStringLiteral("cal%1").arg(contatore))
                                                           : cartella,
                                       radice.filePath(QStringLiteral("imp%1.ini").arg(contatore)));
    }
    // The folder the next banco() would pick by default (calN+1), so a test can write calendars
    // into it before building the tab.
    QString cartellaNuova() { return radice.filePath(QStringLiteral("cal%1").arg(contatore + 1)); }

    static void trigger(QMenu* menu, const QString& testo)
    {
        // Triggers the first action whose text matches, and fails the test if none does.
        for (QAction* a : menu->actions())
            if (a->text() == testo)
                return a->trigger();
        QFAIL(qPrintable(QStringLiteral("no item ") + testo));
    }
    static QStringList voci(QMenu* menu)
    {
        QStringList s;
        for (QAction* a : menu->actions())
            s << a->text();
        return s;
    }

public slots:
    // Receives the URLs the view asks QDesktopServices to open.
    void apri(const QUrl& url) { aperti.append(url); }

private slots:
    // Italian locale, because the expected texts such as "Crea per il 3 mar alle 11:30" and "Ogni
    // settimana" are Italian.
    void initTestCase()
    {
        usaFusoDiProva();
        QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
        QStandardPaths::setTestModeEnabled(true);
        // Referenced by name, so apri has to be a slot that the meta-object system can call.
        QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "apri");
    }
    void cleanupTestCase() { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }

    // At 9:00: the all-day event comes first, then the events by start time, with the cancelled
    // "via" kept after "ora" at the same 8:30 start.
    void todaysEventsThenRemindersInTheManagersOrder()
    {
        const QString cartella = cartellaNuova();
        scriviCalendario(cartella, "lavoro.ics",
                         evento("tardi", "Revisione del progetto con un titolo molto lungo che non ci sta in una riga",
                                "DTSTART:20260302T160000\r\nDTEND:20260302T170000\r\nLOCATION:Sala riunioni al terzo "
                                "piano dell'edificio principale\r\n")
                             + evento("ora", "Standup", "DTSTART:20260302T083000\r\nDTEND:20260302T093000\r\n")
                             + evento("via", "Pranzo", "DTSTART:20260302T083000\r\nDTEND:20260302T093000\r\n"
                                                       "STATUS:CANCELLED\r\n")
                             + evento("festa", "Compleanno", "DTSTART;VALUE=DATE:20260302\r\n"));
        // Reminders sort by due time, and the one with no due time comes last.
        scriviCalendario(cartella, "Promemoria.ics",
                         promemoria("sera", "Chiamare Anna", "DUE:20260302T180000\r\nRRULE:FREQ=WEEKLY\r\n")
                             + promemoria("presto", "Bollette", "DUE:20260302T080000\r\n")
                             + promemoria("senza", "Comprare il pane", ""));
        auto b = banco(cartella);
        QCOMPARE(b->vista->corpo(), CalendarioView::Corpo::elenco);
        ElencoAgenda* elenco = b->vista->elenco();
        QCOMPARE(ids(elenco->impegni()), (QStringList{"festa", "ora", "via", "tardi"}));
        QCOMPARE(ids(elenco->promemoria()), (QStringList{"presto", "sera", "senza"}));
        // Events above reminders, each row below the one before.
        QVERIFY(elenco->rettangoloImpegno(3).bottom() < elenco->rettangoloPromemoria(0).top());
        QVERIFY(elenco->rettangoloPromemoria(0).bottom() < elenco->rettangoloPromemoria(1).top());
        // Due at 8:00 while the clock reads 9:00, so it shows as overdue with its time.
        QCOMPARE(ElencoAgenda::testoScadenza(elenco->promemoria()[0], b->clock.now()),
                 std::optional<QString>(QStringLiteral("scaduto · 08:00")));
        QCOMPARE(ElencoAgenda::testoScadenza(elenco->promemoria()[1], b->clock.now()),
                 std::optional<QString>(QStringLiteral("18:00")));
        // A reminder with no due time shows no due text at all.
        QCOMPARE(ElencoAgenda::testoScadenza(elenco->promemoria()[2], b->clock.now()), std::nullopt);
        b->render(QStringLiteral("calendario-elenco"));
    }

    void underWayAndOverdueAtTheirEdges_data()
    {
        QTest::addColumn<QDateTime>("inizio");
        QTest::addColumn<QDateTime>("fine");
        QTest::addColumn<bool>("annullato");
        QTest::addColumn<bool>("inCorso");
        QTest::newRow("started earlier, ends later") << alle(8) << alle(10) << false << true;
        // The edges: an event ending exactly at 9:00 is no longer under way, one starting exactly
        // at 9:00 is, an all-day event covers its whole day, and a cancelled one never counts.
        QTest::newRow("ends exactly now") << alle(8) << alle(9) << false << false;
        QTest::newRow("starts exactly now") << alle(9) << alle(10) << false << true;
        QTest::newRow("later") << alle(9, 1) << alle(10) << false << false;
        QTest::newRow("all day") << kOggi.startOfDay() << kOggi.addDays(1).startOfDay() << false << true;
        QTest::newRow("called off") << alle(8) << alle(10) << true << false;
    }
    void underWayAndOverdueAtTheirEdges()
    {
        QFETCH(QDateTime, inizio);
        QFETCH(QDateTime, fine);
        QFETCH(bool, annullato);
        QFETCH(bool, inCorso);
        QCOMPARE(ElencoAgenda::inCorso(Impegno{"e", "E", inizio, fine, {}, false, {}, annullato}, alle(9)), inCorso);
        // A reminder due at the same moment as the start is overdue only when that is before now.
        QCOMPARE(ElencoAgenda::scaduto(Promemoria{"p", "P", inizio, false}, alle(9)), inizio < alle(9));
    }

    void tickingAReminderCompletesItInTheStore()
    {
        const QString cartella = cartellaNuova();
        scriviCalendario(cartella, "Promemoria.ics",
                         promemoria("a", "Bollette", "DUE:20260302T080000\r\n")
                             + promemoria("b", "Pane", "DUE:20260302T120000\r\n"));
        auto b = banco(cartella);
        ElencoAgenda* elenco = b->vista->elenco();
        QCOMPARE(ids(elenco->promemoria()), (QStringList{"a", "b"}));
        // Row 1 is "b" (Pane at 12:00); only a click on its circle completes it.
        QTest::mouseClick(elenco, Qt::LeftButton, {}, elenco->cerchioPromemoria(1).center());
        b->svuota();
        QCOMPARE(ids(elenco->promemoria()), QStringList{"a"});
        // A separate store over the same folder, so the check reads the file itself and not the
        // manager's copy.
        ArchivioCalendario letto(cartella);
        // Reminders up to the next midnight, so "b" at 12:00 would have been included had it not
        // been completed.
        QCOMPARE(ids(letto.promemoria(alle(0, 0, 1)).elementi), QStringList{"a"});
        // A click beside the circle completes nothing.
        QTest::mouseClick(elenco, Qt::LeftButton, {}, elenco->rettangoloPromemoria(0).center());
        b->svuota();
        QCOMPARE(ids(elenco->promemoria()), QStringList{"a"});
    }

    void whichBodyShows_data()
    {
        QTest::addColumn<bool>("negato");
        QTest::addColumn<bool>("promemoriaNegato");
        QTest::addColumn<bool>("niente");
        QTest::addColumn<int>("corpo");
        using C = CalendarioView::Corpo;
        // The access face shows only when both kinds are refused; with events refused but
        // reminders present the list still shows, and with nothing to show the empty face wins.
        QTest::newRow("both refused, rows held") << true << true << false << int(C::accesso);
        QTest::newRow("events refused") << true << false << false << int(C::elenco);
        QTest::newRow("reminders refused, nothing") << false << true << true << int(C::vuoto);
        QTest::newRow("nothing today") << false << false << true << int(C::vuoto);
        QTest::newRow("something today") << false << false << false << int(C::elenco);
    }
    void whichBodyShows()
    {
        QFETCH(bool, negato);
        QFETCH(bool, promemoriaNegato);
        QFETCH(bool, niente);
        QFETCH(int, corpo);
        QCOMPARE(int(CalendarioView::sceltaCorpo(negato, promemoriaNegato, niente)), corpo);
    }

    void aRefusedStoreShowsTheAccessFaceWhoseButtonOpensTheFolder()
    {
        // A path that cannot become a folder while a plain file is in the way.
        QFile ostacolo(radice.filePath(QStringLiteral("ostacolo")));
        QVERIFY(ostacolo.open(QIODevice::WriteOnly));
        ostacolo.close();
        auto b = banco(ostacolo.fileName() + QStringLiteral("/cal"));
        QCOMPARE(b->vista->corpo(), CalendarioView::Corpo::accesso);
        QVERIFY(b->vista->apriImpostazioni()->isVisible());
        b->render(QStringLiteral("calendario-accesso"));
        aperti.clear();
        // The click reaches apri() through the handler, so the captured URL is the store folder
        // and no notice appears.
        QTest::mouseClick(b->vista->apriImpostazioni(), Qt::LeftButton);
        QCOMPARE(aperti, QList<QUrl>{QUrl::fromLocalFile(ostacolo.fileName() + QStringLiteral("/cal"))});
        QVERIFY(b->vista->avvisoImpostazioni()->isHidden());
        // Nothing on this computer opens it: the user is told so under the button.
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        QTest::mouseClick(b->vista->apriImpostazioni(), Qt::LeftButton);
        // Put back straight after the click, so later clicks in this run are captured again.
        QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "apri");
        QVERIFY(b->vista->avvisoImpostazioni()->isVisible());
        // What the user can do instead: open the folder named there.
        QCOMPARE(b->vista->avvisoImpostazioni()->text(),
                 QStringLiteral("Nessuna app apre le cartelle: i calendari sono in %1").arg(ostacolo.fileName() + QStringLiteral("/cal")));
        b->render(QStringLiteral("calendario-accesso-senza-app"));

        // A fresh folder that can be created but holds nothing, which gives the empty face.
        auto vuoto = banco();
        QCOMPARE(vuoto->vista->corpo(), CalendarioView::Corpo::vuoto);
        vuoto->render(QStringLiteral("calendario-vuoto"));
    }

    void returnCreatesAOneTimeReminderInAQuarterOfAnHour()
    {
        auto b = banco();
        QVERIFY(!b->campo()->hasFocus()); // the tab opens without taking the keyboard
        QVERIFY(!b->compositore().scrivendo());
        // The panel's own choices do not apply to Return.
        QTest::mouseClick(b->vista->barra()->dettagli(), Qt::LeftButton);
        // Weekly repetition and an hour-early alarm are chosen in the panel, only to show that
        // Return ignores them.
        trigger(b->vista->pannelloDettagli()->menuRipetizione(), QStringLiteral("Ogni settimana"));
        trigger(b->vista->pannelloDettagli()->menuAnticipo(), QStringLiteral("Un'ora prima"));
        QTest::mouseClick(b->campo(), Qt::LeftButton);
        b->scrivi(QStringLiteral("Chiamare Anna"));
        QVERIFY(b->compositore().scrivendo());
        b->invio();
        const auto s = b->scritto(QStringLiteral("Chiamare Anna"));
        QVERIFY(s);
        // The clock reads 9:00, so a quarter of an hour later is 9:15, with one alarm at the exact
        // time and no rule.
        QCOMPARE(s->scadenza, alle(9, 15));
        QCOMPARE(s->regola, QString());
        QCOMPARE(s->allarmi, 1);
        QCOMPARE(s->anticipo, 0);
        QCOMPARE(b->campo()->text(), QString());
        QVERIFY(!b->compositore().scrivendo());
        QCOMPARE(b->vista->elenco()->promemoria().size(), 1);
        QVERIFY(b->vista->pannelloDettagli()->isVisible()); // only a creation from the panel closes it
    }

    // A long text the field is not writing (dictated, or left on leaving
    // the field) shows from its first letter.
    void aLongReminderShowsFromItsStart()
    {
        auto b = banco();
        const QString lungo = QStringLiteral("Rinnovare l'abbonamento del treno e chiamare il commercialista per la dichiarazione");
        // Set from code rather than typed, which leaves the cursor at 0 so the text shows from its
        // start.
        b->compositore().setNuovoPromemoria(lungo);
        QCOMPARE(b->campo()->text(), lungo);
        QCOMPARE(b->campo()->cursorPosition(), 0);
        QTest::mouseClick(b->campo(), Qt::LeftButton);
        QTest::keyClick(b->campo(), Qt::Key_End);
        b->campo()->clearFocus();
        // Even after End moved the cursor, leaving the field brings it back to 0.
        QCOMPARE(b->campo()->cursorPosition(), 0);
    }

    void theQuickMenuOffersItsDelaysInOrder()
    {
        auto b = banco();
        QMenu* menu = b->vista->barra()->menuRapido();
        QCOMPARE(voci(menu), (QStringList{"Fra 15 minuti", "Fra un'ora", "Stasera alle 18", "Domani alle 9"}));
        // Disabled until the field holds a title that is not blank.
        QVERIFY(!b->vista->barra()->rapido()->isEnabled());
        b->scrivi(QStringLiteral("Bollette"));
        QVERIFY(b->vista->barra()->rapido()->isEnabled());
        trigger(menu, QStringLiteral("Stasera alle 18"));
        b->svuota();
        const auto s = b->scritto(QStringLiteral("Bollette"));
        QVERIFY(s);
        // "Stasera alle 18" gives 18:00 today, with no repetition and an alarm at the exact time.
        QCOMPARE(s->scadenza, alle(18));
        QCOMPARE(s->regola, QString());
        QCOMPARE(s->anticipo, 0);
        QCOMPARE(b->campo()->text(), QString());
    }

    void theDetailsPanelCreatesWithItsDateRepetitionAndAlarm()
    {
        auto b = banco();
        // The clock now reads 10:00, so the panel opens at 10:15.
        b->clock.advance(3600); // the panel's date is taken when it opens, not when the tab was made
        QTest::mouseClick(b->vista->barra()->dettagli(), Qt::LeftButton);
        PannelloDettagli* d = b->vista->pannelloDettagli();
        QVERIFY(d->isVisible());
        QCOMPARE(b->compositore().scadenzaScelta(), alle(10, 15));
        QVERIFY(!d->crea()->isEnabled());
        b->scrivi(QStringLiteral("Dentista"));
        QVERIFY(d->crea()->isEnabled());
        QCOMPARE(b->compositore().testoCrea(), QStringLiteral("Crea per le 10:15"));

        // The next day at 11:30 is shown with the date spelled out, since it is not today.
        d->quando()->setDateTime(alle(11, 30, 1));
        QCOMPARE(b->compositore().testoCrea(), QStringLiteral("Crea per il 3 mar alle 11:30"));
        QCOMPARE(voci(d->menuRipetizione()),
                 (QStringList{"Non si ripete", "Ogni giorno", "Ogni settimana", "Ogni mese", "Ogni anno"}));
        QCOMPARE(voci(d->menuAnticipo()), (QStringList{"All'ora esatta", "5 minuti prima", "15 minuti prima",
                                                       "Un'ora prima", "Un giorno prima"}));
        trigger(d->menuRipetizione(), QStringLiteral("Ogni settimana"));
        trigger(d->menuAnticipo(), QStringLiteral("Un'ora prima"));
        b->render(QStringLiteral("calendario-dettagli"));

        QTest::mouseClick(d->crea(), Qt::LeftButton);
        b->svuota();
        const auto s = b->scritto(QStringLiteral("Dentista"));
        QVERIFY(s);
        QCOMPARE(s->scadenza, alle(11, 30, 1));
        QCOMPARE(s->regola, QStringLiteral("FREQ=WEEKLY"));
        // The alarm is stored as a trigger one hour before the due time.
        QCOMPARE(s->anticipo, -3600);
        // The panel leaves, and its choices start over.
        QVERIFY(d->isVisible());
        // The panel is still showing right after the click and hides a moment later.
        QTRY_VERIFY(!d->isVisible());
        QCOMPARE(b->compositore().ripetizione(), RipetizionePromemoria::mai);
        QCOMPARE(b->compositore().anticipo(), AnticipoAvviso::allOraEsatta);
        // Back to 15 minutes after the clock, which still reads 10:00.
        QCOMPARE(b->compositore().scadenzaScelta(), alle(10, 15));
        QCOMPARE(b->campo()->text(), QString());

        // Reopened later: 15 minutes from the new moment.
        b->clock.advance(600);
        QTest::mouseClick(b->vista->barra()->dettagli(), Qt::LeftButton);
        // 10:10 plus 15 minutes.
        QCOMPARE(b->compositore().scadenzaScelta(), alle(10, 25));
    }

    void aFailedCreationKeepsEverythingAndSaysWhy()
    {
        auto b = banco();
        QTest::mouseClick(b->vista->barra()->dettagli(), Qt::LeftButton);
        trigger(b->vista->pannelloDettagli()->menuRipetizione(), QStringLiteral("Ogni giorno"));
        b->scrivi(QStringLiteral("Pane"));
        // With fallisci set, the creation fails and the view shows the message for a full disk.
        b->archivio->fallisci = true;
        QTest::mouseClick(b->vista->pannelloDettagli()->crea(), Qt::LeftButton);
        b->svuota();
        QCOMPARE(b->vista->erroreCreazione()->testo(), QStringLiteral("Promemoria non salvato: disco pieno"));
        QVERIFY(b->vista->erroreCreazione()->isVisible());
        QCOMPARE(b->campo()->text(), QStringLiteral("Pane"));
        QVERIFY(b->vista->pannelloDettagli()->isVisible());
        QCOMPARE(b->compositore().ripetizione(), RipetizionePromemoria::ogniGiorno);
        b->render(QStringLiteral("calendario-errore-creazione"));

        // Blanks: nothing is made, the blanks stay and the old message goes.
        b->archivio->fallisci = false;
        // Blanks alone disable both the quick button and the panel's Create button.
        b->scrivi(QStringLiteral("   "));
        QVERIFY(!b->vista->barra()->rapido()->isEnabled());
        QVERIFY(!b->vista->pannelloDettagli()->crea()->isEnabled());
        b->invio();
        // Return on a blank title saves nothing and leaves the field as it was.
        QCOMPARE(b->campo()->text(), QStringLiteral("   "));
        QVERIFY(!b->vista->erroreCreazione()->isVisible());
        QVERIFY(b->manager.promemoria().isEmpty());
    }

    void aSecondPressWhileTheStoreWorksMakesNoTwin()
    {
        FakeClock clock{alle(9)};
        UserDefaults impostazioni(radice.filePath(QStringLiteral("gemello.ini")));
        // A manual queue holds its jobs until eseguiTutti runs them, which keeps the first
        // creation pending.
        auto coda = std::make_unique<CodaManuale>();
        CodaManuale* manuale = coda.get();
        CalendarioManager manager(clock, impostazioni,
                                  std::make_shared<ArchivioCalendario>(radice.filePath(QStringLiteral("gemello"))),
                                  std::move(coda));
        manager.avvia();
        // Runs the first read before anything is created.
        manuale->eseguiTutti();
        FakeBackendAudio audio;
        DettaturaVocale dettatura(audio, clock, impostazioni);
        CompositorePromemoria compositore(manager, clock, dettatura);
        compositore.setNuovoPromemoria(QStringLiteral("Pane"));
        compositore.creaRapido(QuandoRicordare::fraUnOra);
        // The second press arrives while the first job is still queued, so it must add no job.
        compositore.creaRapido(QuandoRicordare::fraUnOra);
        QCOMPARE(manuale->lavori.size(), size_t(1));
        manuale->eseguiTutti();
        // The answer reaches the composer through a queued call, hence the retrying compare.
        QTRY_COMPARE(compositore.nuovoPromemoria(), QString());
        // Answered: the next title goes through.
        compositore.setNuovoPromemoria(QStringLiteral("Latte"));
        // Runs the refresh queued by the completed creation, so the next job counted is the new
        // creation alone.
        manuale->eseguiTutti(); // the refresh after the creation
        compositore.creaRapido(QuandoRicordare::fraUnOra);
        QCOMPARE(manuale->lavori.size(), size_t(1));
    }

    void blankTitles_data()
    {
        QTest::addColumn<QString>("testo");
        QTest::addColumn<bool>("vuoto");
        QTest::newRow("empty") << "" << true;
        QTest::newRow("spaces and tabs") << " \t  " << true;
        // In this table a line break makes the title not blank, while spaces and tabs alone do.
        QTest::newRow("a line break counts") << " \n " << false;
        QTest::newRow("words") << "  Pane " << false;
    }
    void blankTitles()
    {
        QFETCH(QString, testo);
        QFETCH(bool, vuoto);
        auto b = banco();
        b->compositore().setNuovoPromemoria(testo);
        QCOMPARE(b->compositore().testoVuoto(), vuoto);
    }

    void dictationFillsOrExtendsTheTitle()
    {
        auto b = banco();
        QAbstractButton* mic = b->vista->barra()->microfono();
        QCOMPARE(mic->toolTip(), QStringLiteral("Detta il promemoria"));
        // The first click starts recording, the second stops it, and concludi(true) ends the
        // recording so that a transcription is requested.
        QTest::mouseClick(mic, Qt::LeftButton);
        QVERIFY(b->vista->dettatura().inCorso());
        QCOMPARE(mic->toolTip(), QStringLiteral("Ferma e trascrivi"));
        b->render(QStringLiteral("calendario-dettatura"));
        QTest::mouseClick(mic, Qt::LeftButton);
        b->audio.registratori.last()->concludi(true);
        // Disabled while the transcription is pending; it is enabled again once the answer has
        // arrived.
        QVERIFY(!mic->isEnabled()); // transcribing
        b->render(QStringLiteral("calendario-trascrizione"));
        QCOMPARE(b->trascrizioni.size(), 1);
        b->trascrizioni[0]({Esito::Tipo::testo, QStringLiteral("comprare il latte")});
        QTRY_COMPARE(b->campo()->text(), QStringLiteral("comprare il latte"));
        QVERIFY(mic->isEnabled());

        // Typed meanwhile: the transcript comes after one space.
        QTest::mouseClick(mic, Qt::LeftButton);
        QTest::mouseClick(mic, Qt::LeftButton);
        b->audio.registratori.last()->concludi(true);
        // Typed after the recording ended but before the answer, so the transcript is appended
        // after one space.
        b->scrivi(QStringLiteral("Ricorda:"));
        b->trascrizioni[1]({Esito::Tipo::testo, QStringLiteral("latte")});
        QTRY_COMPARE(b->campo()->text(), QStringLiteral("Ricorda: latte"));

        // A failure leaves the field alone and shows its message.
        QTest::mouseClick(mic, Qt::LeftButton);
        QTest::mouseClick(mic, Qt::LeftButton);
        b->audio.registratori.last()->concludi(true);
        // The third request in this test, answered with unavailability rather than text.
        b->trascrizioni[2]({Esito::Tipo::nonDisponibile, {}});
        QTRY_VERIFY(b->vista->erroreDettatura()->isVisible());
        QCOMPARE(b->vista->erroreDettatura()->testo(), QStringLiteral("Riconoscimento vocale non disponibile."));
        QCOMPARE(b->campo()->text(), QStringLiteral("Ricorda: latte"));
        b->render(QStringLiteral("calendario-errore-dettatura"));
    }

    void dictatedSpeechReachesTheField()
    {
        auto b = banco();
        TrascrittoreAudio riconoscitore;
        // The real recogniser answers, and the fake backend is given a recorded phrase as its
        // recording.
        b->vero = riconoscitore.funzione();
        b->audio.audioRegistrato = QStringLiteral(HALVORA_AUDIO_PROVA "/frase.m4a");
        QAbstractButton* mic = b->vista->barra()->microfono();
        QTest::mouseClick(mic, Qt::LeftButton);
        const QString registrazione = b->vista->dettatura().file();
        QVERIFY(QFile::exists(registrazione));
        QTest::mouseClick(mic, Qt::LeftButton);
        b->audio.registratori.last()->concludi(true);
        // The real recogniser may take a while, hence the long timeout.
        QTRY_VERIFY_WITH_TIMEOUT(!b->campo()->text().isEmpty(), 60000);
        QVERIFY2(b->campo()->text().startsWith(QStringLiteral("remind me to call")), qPrintable(b->campo()->text()));
        QVERIFY(!b->vista->dettatura().inElaborazione());
        // The recording file is deleted once the transcription is over.
        QVERIFY(!QFile::exists(registrazione));
        b->render(QStringLiteral("calendario-dettatura-riconosciuta"));
    }

    void theHeaderDateFollowsTheLocale_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("data");
        QTest::newRow("it") << QLocale(QLocale::Italian, QLocale::Italy) << QStringLiteral("lunedì 2 marzo");
        QTest::newRow("en") << QLocale(QLocale::English, QLocale::UnitedStates) << QStringLiteral("Monday, March 2");
        QTest::newRow("es") << QLocale(QLocale::Spanish, QLocale::Spain) << QStringLiteral("lunes, 2 de marzo");
    }
    void theHeaderDateFollowsTheLocale()
    {
        QFETCH(QLocale, locale);
        QFETCH(QString, data);
        // The same day formatted for each locale, with each locale's own word order and
        // punctuation.
        QCOMPARE(CalendarioView::dataDiOggi(kOggi, locale), data);
    }
};

QTEST_MAIN(TestCalendarioView)
#include "tst_CalendarioView.moc"
