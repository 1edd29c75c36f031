/* The Windows baseline: a bare program that creates a 790 x 583 popup window,
   as large as the launcher's, and paints it (two colours, so that a timer
   from outside tells its first frame from the window's background), and does
   nothing else until it is closed. Statically linked, like the launcher. */
#include <windows.h>

static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT) {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window, &paint);
        RECT left = {0, 0, 395, 583}, right = {395, 0, 790, 583};
        FillRect(dc, &left, (HBRUSH)GetStockObject(WHITE_BRUSH));
        FillRect(dc, &right, (HBRUSH)GetStockObject(GRAY_BRUSH));
        EndPaint(window, &paint);
        return 0;
    }
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE previous, PWSTR command, int show) {
    WNDCLASSW windowClass = {0};
    MSG message;
    HWND window;
    (void)previous;
    (void)command;
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(NULL, (LPCWSTR)IDC_ARROW);
    windowClass.lpszClassName = L"BareWindow";
    RegisterClassW(&windowClass);
    window = CreateWindowExW(WS_EX_APPWINDOW, L"BareWindow", L"Bare window", WS_POPUP, 245, 220, 790, 583, NULL, NULL,
                             instance, NULL);
    ShowWindow(window, show == SW_HIDE ? SW_SHOWNORMAL : show);
    while (GetMessageW(&message, NULL, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return 0;
}
