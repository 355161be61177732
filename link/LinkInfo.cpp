#include "LinkInfo.h"
