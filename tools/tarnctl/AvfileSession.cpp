/*
 * Pairs plug-in initialisation with construction and uninitialisation with destruction.
 */
#include "AvfileSession.h"

#include "avfile.h"

namespace tarnctl {

AvfileSession::AvfileSession() {
    AVFILE_Initialize();
}

AvfileSession::~AvfileSession() {
    AVFILE_UnInitialize();
}

}  // namespace tarnctl
