// Declarations of the catalogue's message classes, for headers that only name them.
#pragma once

#include "platform/codec/pkt/packet_catalogue.h"

#define QEN_FORWARD_PACKET(cls, id, layout) class cls;
QEN_PACKET_CATALOGUE(QEN_FORWARD_PACKET)
#undef QEN_FORWARD_PACKET
