/*
 * Supplies the broker's class macro; the class itself is complete in its header.
 */
#include "platform/data/ObjectBroker.h"

KR_IMPLEMENT_CLASS(TSimpleObjectBroker)
