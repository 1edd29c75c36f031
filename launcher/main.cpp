// The entry point only hands the window to the runtime.

#include "platform/desktop_backend.h"
#include "window/form1.h"

int main() {
    platform::DesktopBackend backend;
    Form1 form(backend);
    form.run();
    return 0;
}
