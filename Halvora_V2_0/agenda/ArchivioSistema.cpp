/*
 * Routes each agenda read and write either to the desktop's calendar store or to the folder,
 * choosing once, at the first read or write that reaches desktop(). While the choice is still
 * open, a job whose bus check is cut short gets a read marked as not answering, or an unsaved
 * write, and a later job asks again. With the desktop's store, reads also merge in the folder's
 * items when the folder exists, and promemoria() records which reminder ids came from the folder
 * so that completa() and rimanda() send those ids there. Watching for changes, closing, and
 * starting or interrupting jobs go only to the desktop's store.
 */
#include "ArchivioSistema.h"
#include "ArchivioCalendario.h"
#include "ArchivioDesktop.h"

#include "CalendariEds.h"

#include <QFileInfo>

ArchivioSistema::ArchivioSistema(std::unique_ptr<ArchivioDesktop> desktop, std::unique_ptr<ArchivioCalendario> cartella)
    : desktop_(std::move(desktop)), cartella_(std::move(cartella))
{
}

ArchivioSistema::~ArchivioSistema() = default;

std::optional<bool> ArchivioSistema::desktop()
{
    // The bus is asked only while undecided. A nullopt answer leaves scelta_ at daDecidere so a
    // later job asks again; a true or false answer fixes the choice for the rest of the object's
    // life.
    if (scelta_ == daDecidere) {
        const auto sulBus = desktop_->disponibile();
        if (!sulBus)
            return std::nullopt;
        scelta_ = *sulBus ? scrivania : soloCartella;
    }
    return scelta_ == scrivania;
}

std::optional<bool> ArchivioSistema::usaDesktop() const
{
    // The atomic is loaded once, so the undecided test and the result come from the same value
    // even while another thread is deciding.
    const int s = scelta_;
    return s == daDecidere ? std::nullopt : std::optional<bool>(s == scrivania);
}

bool ArchivioSistema::cartellaPresente() const { return QFileInfo(cartella_->cartella()).isDir(); }

template<class T>
Lettura<T> ArchivioSistema::unisci(Lettura<T> l, const std::function<Lettura<T>()>& dallaCartella)
{
    // Without the desktop's store there is no access at all: the folder's
    // items alone would pass for the whole agenda.
    if (!l.accesso || !cartellaPresente())
        return l;
    // The folder's set-aside copies are always kept. Its items are added, and its file replaces
    // the read's, only when the folder itself gave access, so a failing folder leaves the
    // desktop's read as it was.
    Lettura<T> c = dallaCartella();
    l.messiDaParte += c.messiDaParte;
    if (c.accesso) {
        l.elementi += c.elementi;
        l.file = c.file;
    }
    return l;
}

namespace {
template<class T>
Lettura<T> senzaRisposta()
{
    // Carries no items, only the not-answering mark; the manager then keeps showing what an
    // earlier read gave.
    Lettura<T> l;
    l.nonRisponde = true;
    return l;
}
} // namespace

Lettura<Impegno> ArchivioSistema::impegni(const QDateTime& da, const QDateTime& a)
{
    const auto d = desktop();
    if (!d)
        return senzaRisposta<Impegno>();
    // Folder only: its read is returned as it is, with nothing merged.
    if (!*d)
        return cartella_->impegni(da, a);
    return unisci<Impegno>(desktop_->impegni(da, a), [&] { return cartella_->impegni(da, a); });
}

Lettura<Promemoria> ArchivioSistema::promemoria(const QDateTime& limite)
{
    const auto d = desktop();
    if (!d)
        return senzaRisposta<Promemoria>();
    if (!*d)
        return cartella_->promemoria(limite);
    // Emptied before every merged read so that ids from an older read stop routing writes to the
    // folder. When the desktop read has no access or the folder is absent, unisci never runs the
    // lambda, the set stays empty, and every write goes to the desktop's store.
    nellaCartella_.clear();
    return unisci<Promemoria>(desktop_->promemoria(limite), [&] {
        Lettura<Promemoria> c = cartella_->promemoria(limite);
        for (const Promemoria& p : c.elementi)
            nellaCartella_.insert(p.id);
        return c;
    });
}

EsitoCreazione ArchivioSistema::crea(const NuovoPromemoria& nuovo, const QDateTime& ora)
{
    const auto d = desktop();
    // Undecided: nothing is written anywhere, and the store's not-answering text is the reason
    // given.
    if (!d)
        return EsitoCreazione::nonSalvato(CalendariEds::nonRisponde());
    return *d ? desktop_->crea(nuovo, ora) : cartella_->crea(nuovo, ora);
}

EsitoScrittura ArchivioSistema::completa(const QString& id, const QDateTime& ora)
{
    const auto d = desktop();
    if (!d)
        return {EsitoScrittura::Tipo::nonSalvato, CalendariEds::nonRisponde()};
    // An id goes to the desktop's store unless the last merged read found it in the folder; in
    // folder-only mode every id goes to the folder.
    if (*d && !nellaCartella_.contains(id))
        return desktop_->completa(id, ora);
    return cartella_->completa(id, ora);
}

EsitoScrittura ArchivioSistema::rimanda(const QString& id, const QDateTime& quando)
{
    const auto d = desktop();
    if (!d)
        return {EsitoScrittura::Tipo::nonSalvato, CalendariEds::nonRisponde()};
    if (*d && !nellaCartella_.contains(id))
        return desktop_->rimanda(id, quando);
    return cartella_->rimanda(id, quando);
}

void ArchivioSistema::osservaCambi(std::function<void()> cambiato) { desktop_->osservaCambi(std::move(cambiato)); }

void ArchivioSistema::chiudi() { desktop_->chiudi(); }

void ArchivioSistema::inizioLavoro(quint64 n) { desktop_->inizioLavoro(n); }

void ArchivioSistema::interrompi(quint64 n) { desktop_->interrompi(n); }

QString ArchivioSistema::cartella() const { return cartella_->cartella(); }

bool ArchivioSistema::apriImpostazioni() const
{
    // value_or(false): before the first read, as in folder-only mode, the base class's settings
    // action applies.
    if (usaDesktop().value_or(false))
        return desktop_->apriImpostazioni();
    return ArchivioAgenda::apriImpostazioni();
}

QString ArchivioSistema::senzaImpostazioni() const
{
    if (usaDesktop().value_or(false))
        return desktop_->senzaImpostazioni();
    return ArchivioAgenda::senzaImpostazioni();
}
