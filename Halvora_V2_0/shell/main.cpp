/*
 * Hands start-up to Avvio::esegui, whose result becomes the exit code.
 */
#include "avvio/Avvio.h"

int main(int argc, char* argv[])
{
    return Avvio::esegui(argc, argv);
}
