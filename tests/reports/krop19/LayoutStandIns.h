#pragma once
// The twelve work-order layouts entered by name in the class registry, so
// that the option form finds its layout classes before the module carries them.
void RegisterLayoutStandIns();
