#pragma once
// Publishes the report engine's classes, their properties, events and
// types, so that layouts in form resources and the run-time designer reach
// them by name. Runs when the platform library is loaded.
void RegisterReportClasses();
