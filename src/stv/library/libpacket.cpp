/*
 * Defines the packet base's virtual destructor, through which derived packets are destroyed.
 */
#include "stv/library/libpacket.h"

LIBPACKET::~LIBPACKET() = default;
