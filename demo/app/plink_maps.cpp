/*
 * Keeps the offset-map layers in m_Maps on the CPU and copies each layer into its own texture. The
 * animation places drops, asks for a splash and asks for a wet clear through thin wrappers; the
 * splash and clear wrappers only set flags, which the next wet-areas pass consumes. CreateMaps
 * sizes the layers, makes and fills the layer textures, makes the wet-areas render target and
 * resets the animation, so it needs a device and an animation already in place.
 */
#include <cstring>

#include "framework/message_box.h"
#include "plink_app.h"

using gfx::HRESULT;

void CPlinkApp::ClearOffsetMaps() { m_Maps.Clear(); }

bool CPlinkApp::PlaceDrop(int layer, double x, double y, double angle, double size, bool force) {
    return m_Maps.PlaceDrop(layer, x, y, angle, size, force);
}

bool CPlinkApp::IsOccupied(int layer, double x, double y) const { return m_Maps.IsOccupied(layer, x, y); }

bool CPlinkApp::IsOccupiedAnyLayer(double x, double y) const { return m_Maps.IsOccupiedAnyLayer(x, y); }

// The next wet-areas pass draws the splash once and clears m_bSplash; a second call before then
// replaces the first.
void CPlinkApp::SetSplash(double x, double y, double radius) {
    m_bSplash = true;
    m_SplashX = x;
    m_SplashY = y;
    m_SplashRadius = radius;
}

void CPlinkApp::RequestWetClear() { m_bClearWet = true; }

void CPlinkApp::UploadOffsetMaps() {
    for (int i = 0; i < plink::LayerCount; ++i) {
        gfx::Texture* texture = m_pOffsetTextures[static_cast<std::size_t>(i)];
        const plink::OffsetLayer& layer = m_Maps.Layer(i);
        gfx::LockedRect locked;
        // A layer is skipped when its texture is missing, it holds no texels or the lock fails;
        // its texture then keeps its earlier contents.
        if (!texture || layer.texels.empty() || gfx::Failed(texture->LockRect(0, &locked, nullptr, 0))) continue;
        for (int iy = 0; iy < layer.size; ++iy) {
            // Rows advance by the locked pitch, which can be larger than 4 × size bytes.
            auto* row = static_cast<std::uint8_t*>(locked.pBits) + static_cast<std::ptrdiff_t>(iy) * locked.Pitch;
            for (int ix = 0; ix < layer.size; ++ix) {
                // A8R8G8B8 bytes in memory: blue = angle, green = Y, red = X, alpha = size.
                const plink::Texel& t = layer.At(ix, iy);
                std::uint8_t* p = row + 4 * ix;
                p[0] = t.angle;
                p[1] = t.y;
                p[2] = t.x;
                p[3] = t.size;
            }
        }
        texture->UnlockRect(0);
    }
}

void CPlinkApp::ReleaseOffsetTextures() {
    for (auto& texture : m_pOffsetTextures) texture.Reset();
}

void CPlinkApp::CreateMaps() {
    m_Maps.Create(m_MapSize, 2);
    if (gfx::Failed(CreateOffsetMap())) framework::MessageBox("CreateOffsetMap()", "Error");
    CreateWetAreas();
    // The next wet-areas pass starts from a black target.
    m_bClearWet = true;
    m_pAnimation->Reset();
}

HRESULT CPlinkApp::CreateOffsetMap() {
    const auto n = static_cast<gfx::UINT>(m_MapSize);
    for (auto& texture : m_pOffsetTextures) {
        // Each layer texture is m_MapSize square with a single level. At the first failure the
        // remaining textures are not made and the maps are neither cleared nor uploaded.
        const HRESULT hr = m_pd3dDevice->CreateTexture(n, n, 1, 0, gfx::FMT_A8R8G8B8, gfx::POOL_MANAGED, &texture);
        if (gfx::Failed(hr)) {
            framework::MessageBox("Offset Map creation failed !", "Error");
            return hr;
        }
    }
    ClearOffsetMaps();
    UploadOffsetMaps();
    return gfx::S_OK;
}

// One level: the surface program smooths the image with taps of its full size and "Show
// wet areas" magnifies it, so smaller levels would be made every frame for nobody.
HRESULT CPlinkApp::CreateWetAreas() {
    // A fixed 256 × 256 render target, whatever the offset-map size.
    HRESULT hr = m_pd3dDevice->CreateTexture(256, 256, 1, gfx::USAGE_RENDERTARGET, gfx::FMT_A8R8G8B8, gfx::POOL_DEFAULT,
                                             &m_pWetAreasTexture);
    if (gfx::Failed(hr)) {
        framework::MessageBox(
            "m_pd3dDevice->CreateTexture(256,256,1,D3DUSAGE_RENDERTARGET, "
            "D3DFMT_A8R8G8B8,D3DPOOL_DEFAULT,&(m_pWetAreasTexture),NULL)",
            "Error");
        return hr;
    }
    // The level-0 surface is what the wet-areas pass sets as its render target.
    hr = m_pWetAreasTexture->GetSurfaceLevel(0, &m_pWetAreasSurface);
    if (gfx::Failed(hr)) framework::MessageBox("m_pWetAreasTexture->GetSurfaceLevel(0,&m_pWetAreasSurface)", "Error");
    return hr;
}
