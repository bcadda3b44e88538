#pragma once
// The toolkit's registration function: the published members of its classes
// and the types they use. It runs when the platform library is loaded; a
// second call changes nothing.
void RegisterToolkitClasses();
