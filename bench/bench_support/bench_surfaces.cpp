/*
 * Lends the tests' surface formats and creation helpers to the bench programs, handing over
 * created objects in owning pointers.
 */
#include "bench_surfaces.h"

#include "test_surfaces.h"

const DDPIXELFORMAT &R5G6B5Format()
{
    // Picked by position, as is the format below, so both depend on the order of the tests' table.
    return testsupport::TestFormats()[2].pixelFormat;
}

const DDPIXELFORMAT &X8R8G8B8Format()
{
    return testsupport::TestFormats()[0].pixelFormat;
}

DirectDrawPtr CreateWindowlessDirectDraw()
{
    return DirectDrawPtr(testsupport::CreateTestDirectDraw());
}

HRESULT CreateSystemSurface(IDirectDraw7 *directDraw, const DDPIXELFORMAT &format, DWORD width, DWORD height,
                            SurfacePtr &surface)
{
    const testsupport::TestFormat exactly = {"bench", format, 0};
    IDirectDrawSurface7 *created = nullptr;
    const HRESULT result =
        testsupport::CreateTestSurface(directDraw, exactly, testsupport::MemoryKind::System, width, height, &created);
    // A failure also releases any surface the caller's pointer held before.
    surface.reset(SUCCEEDED(result) ? created : nullptr);
    return result;
}
