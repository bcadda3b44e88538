#pragma once
// The work-order report's registration function: its classes with their
// published members. Runs after RegisterReportFrameworkClasses.
void RegisterKrop19Classes();
