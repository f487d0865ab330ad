#include "platform/dosfs.h"
#include "runtime/ground/files.h"
