/*
 * Holds the class macro's implementing half; the behaviour comes from TClientDataSet.
 */
#include "platform/data/WwClientDataSet.h"

KR_IMPLEMENT_CLASS(TwwClientDataSet)
