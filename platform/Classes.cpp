/*
 * The base Assign copies nothing and ignores its source, even a null one.
 */
#include "Classes.h"

void TPersistent::Assign(const TPersistent* /*source*/) {}
