/*
 * Builds, for each test, the real settings managers over one settings file in a temporary
 * directory, with fakes for the clock, pasteboard, front application, global hot key, feed reader
 * and login item, and then a SettingsView over them. Members are initialised in declaration order,
 * not initialiser-list order, so dir exists before defaults reads its path, and defaults exists
 * before every manager that takes it. OpzioniBanco picks the bundle path, a language stored before
 * the page starts, and whether the optional managers are passed in. The lookup helpers find
 * widgets by object name under the page, so tests reach rows, labels and buttons by those names.
 */
#pragma once

// The settings page with every manager it shows, on a temporary settings
// file and fakes of the desktop, for the page's tests.
#include "AggiornamentoManager.h"
#include "DesktopEntries.h"
#include "FakeClock.h"
#include "FakeFrontApplication.h"
#include "FakePasteboard.h"
#include "FakeTastoGlobale.h"
#include "LettoreFeedFinto.h"
#include "UserDefaults.h"
#include "avvio/AvvioAlLogin.h"
#include "clipboard/ClipboardManager.h"
#include "impostazioni/RigaInterruttore.h"
#include "impostazioni/SettingsView.h"
#include "servizi/LinguaManager.h"
#include "servizi/ScorciatoiaTacca.h"
#include "servizi/SettingsManager.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <memory>

// A login item whose next change the test makes fail with a given text.
struct LoginFinto final : AvvioAlLogin {
    // Whether the login item is registered: registrato reports it, and a successful cambia sets
    // it.
    bool presente = false;
    // A test sets this to make the next registra or annullaRegistrazione fail with this text.
    std::optional<QString> prossimoErrore;
    bool registrato() const override { return presente; }
    std::optional<QString> registra() override { return cambia(true); }
    std::optional<QString> annullaRegistrazione() override { return cambia(false); }
    // Shared by both changes: it returns a pending error and leaves presente as it was, or else
    // applies v and reports success with nullopt.
    std::optional<QString> cambia(bool v)
    {
        // std::exchange clears the error as it returns it, so only one change fails and the next
        // click succeeds.
        if (auto e = std::exchange(prossimoErrore, std::nullopt))
            return e;
        presente = v;
        return std::nullopt;
    }
};

// The feed body the fake reader hands back, with only the version varying; for example,
// feed("2.1") gives a JSON object whose versione is 2.1.
inline QByteArray feed(const QString& versione)
{
    return QStringLiteral("{\"versione\":\"%1\",\"download\":\"https://halvora.app/v\"}").arg(versione).toUtf8();
}

inline void scriviFile(const QString& percorso, const QByteArray& contenuto)
{
    QFile f(percorso);
    // On failure QVERIFY records the failure and returns from this helper, so nothing is written.
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(contenuto);
}

struct OpzioniBanco {
    // A path from which the login switch stays enabled, unlike the temporary copies in
    // loginSwitchFromATemporaryCopy.
    QString bundle = QStringLiteral("/opt/halvora");
    QString lingua;    // stored before the page starts
    bool completo = true; // with the hot key, clipboard and update managers
};

// Everything the page shows, on a temporary settings file.
struct Banco {
    QTemporaryDir dir;
    FakeClock clock;
    UserDefaults defaults;
    LoginFinto login;
    SettingsManager settings;
    // Holds the completion callback of a relaunch that LinguaManager started, so a test can answer
    // it later with success or failure; it stays empty until a language is chosen.
    std::function<void(bool)> avvioInSospeso;
    LinguaManager lingua;
    FakeTastoGlobale tasto;
    ScorciatoiaTacca scorciatoia;
    FakePasteboard pasteboard;
    FakeFrontApplication front;
    ClipboardManager clipboard;
    LettoreFeedFinto lettore;
    AggiornamentoManager aggiornamento;
    DesktopEntries applicazioni;
    std::unique_ptr<SettingsView> view;

    // preparaDefaults runs first, after dir is created, so a stored language is on disk before
    // LinguaManager reads the file.
    explicit Banco(const OpzioniBanco& o = {})
        : defaults(preparaDefaults(dir, o.lingua)), settings(defaults, login, posizione(o.bundle)),
          lingua(defaults, riavvio()), scorciatoia(tasto, defaults), clipboard(pasteboard, front, defaults, clock),
          aggiornamento(defaults, clock, lettore, nullptr, opzioniAggiornamento()),
          applicazioni(DesktopEntries::daCartelle({cartellaApp()}))
    {
        // With completo false, the hot key, clipboard and update managers go in as null, and the
        // page leaves their rows out.
        view = std::make_unique<SettingsView>(settings, lingua, o.completo ? &scorciatoia : nullptr,
                                              o.completo ? &clipboard : nullptr,
                                              o.completo ? &aggiornamento : nullptr, pasteboard, applicazioni, clock);
        // The panel size that the render tests also use.
        view->resize(460, 390);
    }

    // Called from the initialiser list to give defaults its file path; it also creates the
    // applications folder that DesktopEntries reads, and writes a given language through a
    // separate UserDefaults, synced to disk.
    static QString preparaDefaults(QTemporaryDir& dir, const QString& lingua)
    {
        const QString file = dir.filePath(QStringLiteral("impostazioni.ini"));
        QDir().mkpath(dir.filePath(QStringLiteral("applications")));
        // An empty language writes nothing, so the page starts on the system language, which is
        // index 0 of the language picker.
        if (!lingua.isEmpty()) {
            UserDefaults d(file);
            d.setValue(LinguaManager::kChiaveLingua, lingua);
            d.sync();
        }
        return file;
    }
    QString cartellaApp() const { return dir.filePath(QStringLiteral("applications")); }
    // The running copy's position: the executable path is formed inside the bundle path.
    static NotchGeometry::Posizione posizione(const QString& bundle)
    {
        NotchGeometry::Posizione p;
        p.bundle = bundle;
        p.eseguibile = bundle + QStringLiteral("/halvora");
        return p;
    }
    LinguaManager::Riavvio riavvio()
    {
        LinguaManager::Riavvio r;
        // The new instance's start is answered by the test.
        r.avviaIstanza = [this](std::function<void(bool)> esito) { avvioInSospeso = std::move(esito); };
        // Quitting does nothing, so the test process survives a relaunch request.
        r.esci = [] {};
        return r;
    }
    static AggiornamentoManager::Opzioni opzioniAggiornamento()
    {
        AggiornamentoManager::Opzioni o;
        // The version the update check compares the feed against: a feed of 2.1 is newer and one
        // of 1.0 is not.
        o.versioneInUso = QStringLiteral("2.0");
        // Opening a link does nothing during tests.
        o.apriURL = [](const QUrl&) {};
        return o;
    }

    // Searches only under the page, so it returns null when the page left that widget out.
    template <class T = QWidget>
    T* trova(const QString& nome) const
    {
        return view->pagina()->findChild<T*>(nome);
    }
    // True only when the widget exists and is visible relative to the page, so it holds even while
    // the window is not shown.
    bool visibile(const QString& nome) const
    {
        QWidget* w = trova(nome);
        return w && w->isVisibleTo(view->pagina());
    }
    QAbstractButton* pulsante(const QString& nome) const { return trova<QAbstractButton>(nome); }
    RigaInterruttore* riga(const QString& proprieta) const { return trova<RigaInterruttore>(proprieta); }
    QString testo(const QString& nome) const { return trova<QLabel>(nome)->text(); }
    // Takes only the direct children named rigaApp of elencoApp, in the list's order, so widgets
    // nested inside a row are not counted.
    QWidgetList righeApp() const
    {
        return trova(QStringLiteral("elencoApp"))->findChildren<QWidget*>(QStringLiteral("rigaApp"),
                                                                           Qt::FindDirectChildrenOnly);
    }
    // Reads each row's idApp property, giving the ids in the order they are shown.
    QStringList idRighe() const
    {
        QStringList ids;
        for (QWidget* r : righeApp())
            ids << r->property("idApp").toString();
        return ids;
    }
};
