#pragma once
// The data layer's registration function: its classes, their published
// members and the types they use, and how fields sit inside their data set
// in form resources. It runs once, when the platform library is loaded.
void RegisterDataClasses();
