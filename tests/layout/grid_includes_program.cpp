// Built only by the layout test, which expects the build to refuse it: the
// grid lies below the program-wide record, so its library cannot see it.
#include "program/program_state.h"
