/*
 * Runs the notch's countdown, either alternating focus and break sessions or a custom length.
 * Every state change goes through memorizza, which emits the field's own signal and then cambiato.
 * startTimer arms a repeating one-second ticker on the clock, and tick counts down until
 * timerCompleted notifies, rings the alarm and prepares the next countdown. consegna and riprendi
 * carry the state across a relaunch as a time-stamped QVariantMap.
 */
#include "PomodoroManager.h"

#include "Notifiche.h"
#include "NotificheApp.h"
#include "SuonoAllarme.h"
#include "Testi.h"

#include <QCoreApplication>
#include <QDateTime>
#include <algorithm>

namespace ModoTimer {

// These strings are the only ones daRaw accepts, so a handover written by consegna reads back
// through riprendi.
QString rawValue(TimerMode m)
{
    return m == TimerMode::pomodoro ? QStringLiteral("FOCUS MODE") : QStringLiteral("CUSTOM TIMER");
}

// Any other string gives nullopt, and riprendi then refuses the handover.
std::optional<TimerMode> daRaw(const QString& raw)
{
    if (raw == QLatin1String("FOCUS MODE"))
        return TimerMode::pomodoro;
    if (raw == QLatin1String("CUSTOM TIMER"))
        return TimerMode::custom;
    return std::nullopt;
}

QString localizedTitle(TimerMode m)
{
    return m == TimerMode::pomodoro ? Testi::tr("FOCUS MODE") : Testi::tr("CUSTOM TIMER");
}

} // namespace ModoTimer

PomodoroManager::PomodoroManager(Clock& clock, Notifiche& notifiche, SuonoAllarme& suono, QObject* parent)
    : QObject(parent), clock_(clock), notifiche_(notifiche), suono_(suono)
{
    connect(&notifiche_, &Notifiche::autorizzazione, this, [](bool concessa) {
        if (concessa)
            qInfo("Permessi di notifica accordati.");
    });
    notifiche_.richiediAutorizzazione();
}

PomodoroManager::~PomodoroManager() = default;

// Published fields notify on every store, not only on a change.
template<class T>
void PomodoroManager::memorizza(T& campo, T valore, void (PomodoroManager::*notifica)())
{
    campo = valore;
    if (notifica)
        emit (this->*notifica)();
    emit cambiato();
}

void PomodoroManager::setTimeRemaining(int v) { memorizza(timeRemaining_, v, &PomodoroManager::timeRemainingChanged); }
void PomodoroManager::setIsActive(bool v) { memorizza(isActive_, v, &PomodoroManager::isActiveChanged); }
void PomodoroManager::setSessionState(PomodoroSessionState s)
{
    memorizza(sessionState_, s, &PomodoroManager::sessionStateChanged);
}
void PomodoroManager::setCompletedSessions(int v)
{
    memorizza(completedSessions_, v, &PomodoroManager::completedSessionsChanged);
}
void PomodoroManager::setIsBreakSession(bool v) { memorizza(isBreakSession_, v, &PomodoroManager::isBreakSessionChanged); }
void PomodoroManager::setAllarmeAttivo(bool v) { memorizza(allarmeAttivo_, v, &PomodoroManager::allarmeAttivoChanged); }
// A null notifier means that only cambiato announces the new total.
void PomodoroManager::setTotalTime(int v) { memorizza(totalTime_, v, nullptr); } // not published on its own

void PomodoroManager::setCurrentMode(TimerMode m)
{
    memorizza(currentMode_, m, &PomodoroManager::currentModeChanged);
    resetTimer();
}

void PomodoroManager::setCustomMinutes(int minuti)
{
    memorizza(customMinutes_, minuti, &PomodoroManager::customMinutesChanged);
    applicaDurataPersonalizzata();
}

void PomodoroManager::setCustomSeconds(int secondi)
{
    memorizza(customSeconds_, secondi, &PomodoroManager::customSecondsChanged);
    applicaDurataPersonalizzata();
}

int PomodoroManager::durataPersonalizzata() const
{
    // The tab bounds the inputs; the clamp only keeps a stray value from overflowing.
    const qint64 totale = qint64(customMinutes_) * 60 + customSeconds_;
    // 10 min 0 s gives 600. The clamp keeps the total within ±366 days before it is narrowed to
    // int.
    return int(std::clamp<qint64>(totale, -86400LL * 366, 86400LL * 366));
}

QString PomodoroManager::formattedTime() const
{
    // 65 s gives "01:05". Past 99 minutes the field widens, so 6000 s gives "100:00".
    return QString::asprintf("%02d:%02d", timeRemaining_ / 60, timeRemaining_ % 60);
}

QString PomodoroManager::statusText() const
{
    if (currentMode_ == TimerMode::custom)
        return isActive_ ? Testi::tr("CUSTOM SESSION") : Testi::tr("READY");
    if (isBreakSession_)
        return Testi::tr("BREAK TIME");
    if (sessionState_ == PomodoroSessionState::running)
        return Testi::tr("FOCUS SESSION");
    if (sessionState_ == PomodoroSessionState::paused)
        return Testi::tr("PAUSED");
    return Testi::tr("READY");
}

void PomodoroManager::startTimer()
{
    // The alarm is silenced before the early return, so pressing start while a countdown is
    // already ticking still stops the ringing.
    fermaAllarme();
    if (ticker_)
        return; // already ticking
    // A finished custom countdown reloads its full length. A length under 1 s starts nothing and
    // leaves the state as it was.
    if (currentMode_ == TimerMode::custom && timeRemaining_ <= 0) {
        const int totale = durataPersonalizzata();
        if (totale < 1)
            return;
        setTimeRemaining(totale);
        setTotalTime(totale);
    }
    setSessionState(PomodoroSessionState::running);
    setIsActive(true);
    ticker_ = clock_.repeating(1.0, [this] { tick(); });
}

void PomodoroManager::pauseTimer()
{
    ticker_.cancel();
    setIsActive(false);
}

void PomodoroManager::resetTimer()
{
    fermaAllarme();
    pauseTimer();
    if (currentMode_ == TimerMode::custom) {
        const int totale = durataPersonalizzata();
        setTimeRemaining(std::max(totale, 0));
        // Setting 0 min 0 s leaves 0 remaining over a total of 1.
        setTotalTime(totale < 1 ? 1 : totale); // the ring never divides by zero after a reset
    } else {
        // completedSessions survives a reset; only the break flag and the length go back to a
        // focus session.
        setIsBreakSession(false);
        setTimeRemaining(pomodoroFocusDuration);
        setTotalTime(pomodoroFocusDuration);
    }
    setSessionState(PomodoroSessionState::stopped);
}

void PomodoroManager::tick()
{
    // Completion comes on the tick after the display reaches 00:00. A 1500 s session completes on
    // the 1501st tick.
    if (timeRemaining_ > 0)
        setTimeRemaining(timeRemaining_ - 1);
    else
        timerCompleted();
}

void PomodoroManager::timerCompleted()
{
    if (currentMode_ == TimerMode::custom) {
        sendNotification(tr("Timer Terminato"), tr("Il timer personalizzato è terminato."));
        emit NotificheApp::shared().focusTimerDidExpire();
        avviaAllarme();
        pauseTimer();
        setSessionState(PomodoroSessionState::stopped);
        setTimeRemaining(0); // totalTime keeps the finished length: the ring reads empty
        return;
    }
    if (isBreakSession_) {
        sendNotification(tr("Pausa Terminata"), tr("Si torna al lavoro. Dai il massimo!"));
    } else {
        // Only finished focus sessions count. The end of a break does not.
        setCompletedSessions(completedSessions_ + 1);
        sendNotification(tr("Sessione Completata!"), tr("Ottimo lavoro. È il momento di una pausa."));
    }
    emit NotificheApp::shared().focusTimerDidExpire();
    avviaAllarme();
    // The flag is flipped before the duration is chosen, so a finished focus session loads the 300
    // s break and a finished break loads 1500 s.
    setIsBreakSession(!isBreakSession_);
    const int durata = isBreakSession_ ? pomodoroBreakDuration : pomodoroFocusDuration;
    setTotalTime(durata);
    setTimeRemaining(durata);
    setSessionState(PomodoroSessionState::stopped);
    pauseTimer(); // the next session waits for the user
}

QVariantMap PomodoroManager::consegna() const
{
    // A custom countdown is always handed over. A pomodoro one is skipped only when it is stopped,
    // has no sessions, is not on a break and still has its full length.
    const bool intatto = sessionState_ == PomodoroSessionState::stopped && completedSessions_ == 0 && !isBreakSession_
                         && timeRemaining_ == totalTime_;
    if (intatto && currentMode_ == TimerMode::pomodoro)
        return {};
    return {{QStringLiteral("quando"), clock_.now().toMSecsSinceEpoch()},
            {QStringLiteral("modo"), ModoTimer::rawValue(currentMode_)},
            {QStringLiteral("stato"), int(sessionState_)},
            {QStringLiteral("inCorso"), isActive_},
            {QStringLiteral("restante"), timeRemaining_},
            {QStringLiteral("totale"), totalTime_},
            {QStringLiteral("pausa"), isBreakSession_},
            {QStringLiteral("sessioni"), completedSessions_},
            {QStringLiteral("minuti"), customMinutes_},
            {QStringLiteral("secondi"), customSeconds_}};
}

bool PomodoroManager::riprendi(const QVariantMap& c)
{
    // Whole seconds since the stamp, truncated by the integer division.
    const qint64 trascorsi = (clock_.now().toMSecsSinceEpoch() - c.value(QStringLiteral("quando")).toLongLong()) / 1000;
    const auto modo = ModoTimer::daRaw(c.value(QStringLiteral("modo")).toString());
    const int stato = c.value(QStringLiteral("stato")).toInt();
    // A stamp from the future or older than kValiditaConsegna, an unknown mode or a state outside
    // the enum rejects the whole map before any field is stored.
    if (!modo || trascorsi < 0 || trascorsi > kValiditaConsegna || stato < 0 || stato > int(PomodoroSessionState::paused))
        return false;
    const int giorno = 86400 * 366;
    const int totale = std::clamp(c.value(QStringLiteral("totale")).toInt(), 1, giorno);
    int restante = std::clamp(c.value(QStringLiteral("restante")).toInt(), 0, giorno);
    const bool inCorso = c.value(QStringLiteral("inCorso")).toBool();
    // memorizza is used directly because setCurrentMode would reset the countdown and the custom
    // setters would overwrite the restored remaining time.
    memorizza(currentMode_, *modo, &PomodoroManager::currentModeChanged);
    memorizza(customMinutes_, std::clamp(c.value(QStringLiteral("minuti")).toInt(), 0, 24 * 60),
              &PomodoroManager::customMinutesChanged);
    memorizza(customSeconds_, std::clamp(c.value(QStringLiteral("secondi")).toInt(), 0, 59),
              &PomodoroManager::customSecondsChanged);
    setIsBreakSession(c.value(QStringLiteral("pausa")).toBool());
    setCompletedSessions(std::max(0, c.value(QStringLiteral("sessioni")).toInt()));
    setTotalTime(totale);
    // The seconds of the relaunch went by for the countdown too; it ends
    // here at once when they took it past its end.
    if (inCorso)
        restante = std::max<qint64>(restante - trascorsi, 0);
    setTimeRemaining(restante);
    setSessionState(PomodoroSessionState(stato));
    if (inCorso) {
        setIsActive(true);
        // The ticker is armed directly. startTimer would stop the alarm, overwrite the restored
        // state with running, and reload a custom countdown that has reached zero.
        ticker_ = clock_.repeating(1.0, [this] { tick(); });
        // A countdown that ran out during the relaunch completes at once instead of a second
        // later.
        if (restante == 0)
            tick();
    }
    return true;
}

void PomodoroManager::applicaDurataPersonalizzata()
{
    // A running or paused custom countdown keeps its remaining time when the inputs change.
    if (currentMode_ != TimerMode::custom || sessionState_ != PomodoroSessionState::stopped)
        return;
    const int totale = durataPersonalizzata();
    setTimeRemaining(totale);
    setTotalTime(totale);
}

void PomodoroManager::avviaAllarme()
{
    setAllarmeAttivo(true);
    suono_.suona();
    // The sound plays once now and then every kIntervalloSuono seconds. The single-shot stops it
    // after kDurataAllarme if nobody else does.
    ripetizioneSuono_ = clock_.repeating(kIntervalloSuono, [this] { suono_.suona(); });
    spegnimentoAutomatico_ = clock_.singleShot(kDurataAllarme, [this] { fermaAllarme(); });
}

void PomodoroManager::fermaAllarme()
{
    // Without an active alarm the handles are left untouched.
    if (!allarmeAttivo_)
        return;
    setAllarmeAttivo(false);
    ripetizioneSuono_.cancel();
    spegnimentoAutomatico_.cancel();
}

void PomodoroManager::sendNotification(const QString& titolo, const QString& corpo) { notifiche_.invia(titolo, corpo); }
