#include "RegistrazioneMemo.h"

#include "CartellaPrivata.h"
#include "Diagnostica.h"
#include "LettoreMp4.h"
#include "NomiMemo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <algorithm>

namespace {
// How long quitting waits for a recording's file to be closed.
constexpr int attesaChiusuraMs = 3000;
// Below this much free room (a few seconds of audio) the disk counts as
// full: no recording starts, and one that failed was stopped by it.
constexpr qint64 kSpazioMinimo = 64 * 1024;

bool discoPieno(const QString& cartella)
{
    const QStorageInfo disco(cartella);
    return disco.isValid() && disco.bytesAvailable() >= 0 && disco.bytesAvailable() < kSpazioMinimo;
}
} // namespace

RegistrazioneMemo::RegistrazioneMemo(BackendAudio& audio, QObject* parent) : QObject(parent), audio_(audio) {}

RegistrazioneMemo::~RegistrazioneMemo() = default;

void RegistrazioneMemo::avvia(const QString& cartella, const QString& nome)
{
    // A recording still running is ended properly before the new one replaces it.
    if (attuale_) {
        attuale_->ferma();
        inChiusura_.push_back(std::move(attuale_));
    }

    if (!CartellaPrivata::prepara(cartella)) {
        diagnostica(QStringLiteral("ERRORE directory documenti: impossibile creare ") + cartella);
        emit fallita(tr("Impossibile preparare la cartella dei memo."));
        return;
    }
    if (discoPieno(cartella)) {
        emit fallita(tr("Il disco è pieno: impossibile registrare."));
        return;
    }
    // The memo's file is made here, so no other recording can take its name.
    const std::optional<QString> riservato = NomiMemo::riservaPercorsoUnico(cartella, nome);
    if (!riservato) {
        diagnostica(QStringLiteral("ERRORE FATALE REGISTRAZIONE: nessun file in ") + cartella);
        emit fallita(discoPieno(cartella) ? tr("Il disco è pieno: impossibile registrare.")
                                          : tr("Impossibile preparare la cartella dei memo."));
        return;
    }
    const QString percorso = *riservato;

    QString errore;
    std::unique_ptr<RegistratoreAudio> nuovo = audio_.creaRegistratore(percorso, &errore);
    if (!nuovo) {
        diagnostica(QStringLiteral("ERRORE FATALE REGISTRAZIONE: ") + errore);
        QFile::remove(percorso);
        emit fallita(tr("Registrazione non riuscita: %1").arg(errore));
        return;
    }
    attuale_.reset(nuovo.release());
    RegistratoreAudio* r = attuale_.get();
    connect(r, &RegistratoreAudio::finito, this, [this, r](bool riuscito) { finita(r, riuscito); });
    // Recording, and counting, from the microphone's first audio on: a memo
    // stopped before it has nothing in it.
    connect(r, &RegistratoreAudio::audioArrivato, this, [this, r] {
        if (r == attuale_.get())
            emit avviata();
    });
    if (!r->registra()) {
        disconnect(r, nullptr, this, nullptr);
        attuale_.reset();
        // A start that failed leaves no empty memo behind.
        QFile::remove(percorso);
        emit fallita(tr("Impossibile avviare la registrazione. Controlla il microfono."));
    }
}

QString RegistrazioneMemo::ferma()
{
    if (!attuale_)
        return {};
    attuale_->ferma();
    // The backend may have reported the file closed at once.
    if (!attuale_)
        return {};
    const QString percorso = attuale_->percorso();
    // Kept until the backend reports the file closed.
    inChiusura_.push_back(std::move(attuale_));
    return percorso;
}

void RegistrazioneMemo::finita(RegistratoreAudio* registratore, bool riuscito)
{
    const QString percorso = registratore->percorso();
    // A file without a single sound is no memo: nothing of it is worth keeping.
    const bool muto = LettoreMp4::senzaSuono(percorso);
    if (muto) {
        diagnostica(QStringLiteral("Registrazione senza suono, eliminata: ") + percorso);
        QFile::remove(percorso);
    }
    QString messaggio;
    if (!riuscito) {
        diagnostica(QStringLiteral("ERRORE REGISTRAZIONE: ") + registratore->motivo() + QStringLiteral(" (") + percorso
                    + QLatin1Char(')'));
        // What was written before the failure stays a memo.
        if (!registratore->avviata())
            messaggio = tr("Impossibile avviare la registrazione. Controlla il microfono.");
        else if (discoPieno(QFileInfo(percorso).absolutePath()))
            messaggio = tr("Il disco è pieno: la registrazione si è fermata qui.");
        else
            messaggio = tr("Registrazione non riuscita: %1").arg(registratore->motivo());
    } else if (!muto) {
        diagnostica(QStringLiteral("File salvato con successo in: ") + percorso);
    }
    if (registratore == attuale_.get()) {
        attuale_.reset();
        if (messaggio.isEmpty())
            emit conclusa();
        else
            emit fallita(messaggio);
    } else {
        std::erase_if(inChiusura_, [registratore](const Registratore& r) { return r.get() == registratore; });
        if (!messaggio.isEmpty())
            emit fallitaDopo(messaggio);
    }
    emit fileChiuso();
}

bool RegistrazioneMemo::concludi()
{
    std::vector<Registratore> tutti = std::move(inChiusura_);
    inChiusura_.clear();
    if (attuale_)
        tutti.push_back(std::move(attuale_));
    for (const Registratore& r : tutti) {
        disconnect(r.get(), nullptr, this, nullptr);
        r->fermaEAttendi(attesaChiusuraMs);
    }
    return !tutti.empty();
}

bool RegistrazioneMemo::inScrittura(const QUrl& url) const
{
    const QString percorso = QDir::cleanPath(url.toLocalFile());
    auto scrive = [&percorso](const Registratore& r) { return r && QDir::cleanPath(r->percorso()) == percorso; };
    return scrive(attuale_) || std::any_of(inChiusura_.begin(), inChiusura_.end(), scrive);
}
