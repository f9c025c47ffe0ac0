// The steps of opening DirectDraw: each one's failure named with its HRESULT, and the
// interfaces let go of in any order.
#pragma once

#include <windows.h>

#include <string>

// True when `result` succeeded; otherwise "STEP failed (0xHHHHHHHH)" in `error`.
bool Succeeded(HRESULT result, const char *step, std::string &error);

template <typename Interface>
void Release(Interface *&object)
{
    if (object != nullptr)
        object->Release();
    object = nullptr;
}
