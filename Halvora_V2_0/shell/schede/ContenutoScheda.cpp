/*
 * Compares the card on show with the one the chain now asks for, kind and content, so a card is
 * rebuilt only when one of them changed.
 */
#include "schede/ContenutoScheda.h"

namespace CatenaSchede {

bool stessaScheda(Scheda prima, const ContenutoScheda& mostrato, Scheda ora, const ContenutoScheda& dovuto)
{
    // Two empty optionals are not equal here, so an empty notice or offer card never stays.
    const auto presenteUguale = [](const auto& a, const auto& b) { return a && b && *a == *b; };
    return prima == ora && (ora != Scheda::attivita || presenteUguale(mostrato.attivita, dovuto.attivita))
           && (ora != Scheda::propostaVideo || presenteUguale(mostrato.proposta, dovuto.proposta))
           && mostrato.usoIA == dovuto.usoIA && mostrato.impegno == dovuto.impegno
           && mostrato.promemoria == dovuto.promemoria && mostrato.allarme == dovuto.allarme
           && mostrato.aggiornamento == dovuto.aggiornamento;
}

} // namespace CatenaSchede
