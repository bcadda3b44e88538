/*
 * Publishes the option form base first, then the base form.
 */
#include "frame/FrameRegistration.h"

#include "frame/BaseGeneF.h"
#include "frame/QXFormF.h"

void RegisterFrameClasses() {
  RegisterQXFormFClasses();
  RegisterBaseGeneFClasses();
}
