#pragma once
// The report framework's registration function: its classes with their
// published members, and the controller class GetController creates. Runs
// after RegisterFrameClasses.
void RegisterReportFrameworkClasses();
