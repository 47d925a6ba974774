/*
 * Builds the test bench for the root notch view. BancoRadice owns a fake clock, the state and
 * activity managers, settings on a given file, and fakes for the pasteboard, front application,
 * nearby sending, audio, notifications, sound and camera. It hands a RootNotchView a factory whose
 * lambdas make each feature manager from those fakes. The lambdas capture this, so they rely on
 * the bench's members staying alive. ArchivioPieno lets a test make calendar writes fail with the
 * full-disk error by setting discoPieno. ProvaRadice is the base test class: it gives each test
 * object a temporary folder, turns on Qt's standard-path test mode and empties the drop tray
 * before each case.
 */
#pragma once

#include "AiutanteCatturaFinto.h"
#include "ArchivioCalendario.h"
#include "AttivitaManager.h"
#include "CalendarioManager.h"
#include "CameraManager.h"
#include "clipboard/ClipboardManager.h"
#include "CodaArchivio.h"
#include "drops/DownloadMonitor.h"
#include "drops/DropManager.h"
#include "FakeAudio.h"
#include "FakeCamera.h"
#include "FakeClock.h"
#include "FakeFrontApplication.h"
#include "FakeInvioVicino.h"
#include "FakeNotifiche.h"
#include "FakePasteboard.h"
#include "LettoreUsoIAFisso.h"
#include "MediaManager.h"
#include "NotchStateManager.h"
#include "pannello/PannelloAperto.h"
#include "PomodoroManager.h"
#include "radice/RootNotchView.h"
#include "SalvataggioSicuro.h"
#include "schede/SlotScheda.h"
#include "servizi/SettingsManager.h"
#include "SuonoMuto.h"
#include "TestOutput.h"
#include "UserDefaults.h"
#include "UsoIAMonitor.h"
#include "VoiceManager.h"
#include "X11Desktop.h"

#include <QDir>
#include <QObject>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <atomic>
#include <cerrno>
#include <memory>

// A folder store whose writes fail while `pieno` is set, as on a full disk.
class ArchivioPieno final : public ArchivioCalendario {
public:
    // Keeps a reference to the flag, not a copy, so a test can flip it at any time; the flag must
    // outlive the store.
    ArchivioPieno(const QString& cartella, std::atomic<bool>& pieno) : ArchivioCalendario(cartella), pieno_(pieno) {}

protected:
    bool scrivi(const QString& percorso, const QByteArray& contenuto, QString* errore) override
    {
        // With the flag clear, writes go to the real folder store unchanged.
        if (!pieno_)
            return ArchivioCalendario::scrivi(percorso, contenuto, errore);
        *errore = SalvataggioSicuro::Errore{ENOSPC}.testo();
        return false;
    }

private:
    std::atomic<bool>& pieno_;
};

// A root view whose managers come from a factory of fakes and a clock that
// never moves, so nothing reaches the desktop.
struct BancoRadice {
    FakeClock clock;
    // Members are built in declaration order, so clock exists before stato and attivita are given
    // it.
    NotchStateManager stato{clock};
    AttivitaManager attivita{clock};
    UserDefaults impostazioni;
    X11Desktop desktop;
    FakePasteboard appunti;
    FakeFrontApplication frontale;
    FakeInvioVicino invio;
    FakeBackendAudio audio;
    FakeNotifiche notifiche;
    SuonoMuto suono;
    std::shared_ptr<StatoCameraFinta> camera = std::make_shared<StatoCameraFinta>();
    QString memo;
    // memo is declared above and set in the constructor's initialiser list, so by the time this
    // default runs it holds the memo folder; doc3 gives doc3-scaricati.
    QString scaricati = memo + QStringLiteral("-scaricati");
    std::atomic<bool> discoPieno = false; // the calendar folder's writes fail
    // Declared last, so it is destroyed first, before the fakes and the clock its managers were
    // given.
    std::unique_ptr<RootNotchView> root;

    BancoRadice(const QString& ini, const QString& cartellaMemo, bool conManager)
        : impostazioni(ini), memo(cartellaMemo)
    {
        // Made before the factory is used, so the download monitor is handed a folder that exists.
        QDir().mkpath(scaricati);
        FabbricaManager f;
        // Without conManager the factory's members stay unset and the root view gets none of these
        // makers.
        if (conManager) {
            // The drop manager captures through a fake helper program written into a -cattura
            // folder beside the memo folder, such as doc3-cattura.
            f.drop = [this] {
                QDir().mkpath(memo + QStringLiteral("-cattura"));
                const QString aiutante = AiutanteCatturaFinto::scrivi(memo + QStringLiteral("-cattura"),
                                                                      AiutanteCatturaFinto::salva());
                return std::make_unique<DropManager>(invio, std::make_unique<CatturaSchermo>(clock, aiutante));
            };
            f.voice = [this] { return std::make_unique<VoiceManager>(audio, clock, memo); };
            f.media = [this] {
                ConfigurazioneMedia c;
                // Points the media manager at a helper path under /nonexistent.
                c.programmaHelper = QStringLiteral("/nonexistent/halvora-nowplaying");
                return std::make_unique<MediaManager>(clock, c);
            };
            f.pomodoro = [this] { return std::make_unique<PomodoroManager>(clock, notifiche, suono); };
            // The claude reader returns one fixed reading stamped with the fake clock's current
            // time; the codex reader returns none.
            f.usoIA = [this] {
                const LetturaUsoIA claude{FornitoreIA::claude, LimiteIA{42, std::nullopt, false},
                                          LimiteIA{10, std::nullopt, false}, clock.now()};
                UsoIAMonitor::Lettori lettori{{FornitoreIA::claude, std::make_shared<LettoreUsoIAFisso>(claude)},
                                              {FornitoreIA::codex, std::make_shared<LettoreUsoIAFisso>(std::nullopt)}};
                return std::make_unique<UsoIAMonitor>(clock, impostazioni, frontale, lettori,
                                                      QStringLiteral("halvora"));
            };
            f.camera = [this] {
                return std::make_unique<CameraManager>(std::make_unique<FakeSessioneCamera>(camera));
            };
            f.download = [this] { return std::make_unique<DownloadMonitor>(clock, scaricati); };
            f.clipboard = [this] {
                return std::make_unique<ClipboardManager>(appunti, frontale, impostazioni, clock);
            };
            f.calendario = [this] {
                // The calendar store is an ArchivioPieno on a -calendario folder tied to
                // discoPieno, so a test can make its saves fail after setup.
                return std::make_unique<CalendarioManager>(
                    clock, impostazioni, std::make_shared<ArchivioPieno>(memo + QStringLiteral("-calendario"), discoPieno));
            };
        }
        // The root view gets the fixed 800×600 size, the current notch position and the factory,
        // which is moved into the services.
        root = std::make_unique<RootNotchView>(
            stato, attivita, QSize(800, 600),
            RootNotchView::Servizi{clock, impostazioni, desktop, NotchGeometry::Posizione::corrente(), {},
                                   std::move(f)});
        root->setGeometry(0, 0, 800, 600);
    }
    // Opens the notch on a tab and finishes its animations at once, then returns the module the
    // open panel shows; callers cast it to the view they expect.
    QWidget* apri(NotchTab tab)
    {
        stato.setState(NotchState::expanded);
        stato.setActiveTab(tab);
        root->completaAnimazioni();
        return root->pannelloAperto()->modulo();
    }
    // The closed strip and the card under it.
    void renderChiusa(const QString& nome)
    {
        root->completaAnimazioni();
        // A fixed band across the top 200 pixels rather than the notch rectangle, so a card
        // hanging below the notch is included.
        salva(QRect(0, 0, 800, 200), nome);
    }
    QImage render(const QString& nome)
    {
        // Saves only the notch's rectangle, rounded outward to whole pixels.
        return salva(root->rettangoloTacca().toAlignedRect(), nome);
    }
    QImage salva(const QRect& r, const QString& nome)
    {
        // Every render is saved over the same mid-grey background.
        return salvaSuFondo(*root, r, QColor(128, 128, 128), nome);
    }
    // One in `dir`, under file names of its own.
    static std::unique_ptr<BancoRadice> crea(const QTemporaryDir& dir, bool conManager = true)
    {
        // A counter shared by every call in the process numbers the files, so two benches in one
        // folder get m1.ini with doc1 and m2.ini with doc2, and never share settings or memos.
        static int n = 0;
        ++n;
        return std::make_unique<BancoRadice>(dir.filePath(QStringLiteral("m%1.ini").arg(n)),
                                             dir.filePath(QStringLiteral("doc%1").arg(n)), conManager);
    }
};

// What each test of the root view starts from: a folder of its own for the
// benches' files, test paths, and an empty tray for each case.
class ProvaRadice : public QObject {
    Q_OBJECT

protected:
    // One folder per test object, kept for all of its cases; the bench counter keeps their files
    // apart.
    QTemporaryDir dir;
    using Banco = BancoRadice;

    std::unique_ptr<Banco> banco(bool conManager = true) { return BancoRadice::crea(dir, conManager); }

private slots:
    // Test mode sends Qt's standard locations to test folders, so the tray folder and settings
    // used here are not the user's own.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    // The tray lists the copies its folder holds: each case starts with none.
    void init() { QDir(DropManager::trayFolder()).removeRecursively(); }
};
