// Rules that give a pixel its alpha from its colour (Texture::MakeAlpha).
#pragma once

class AlphaFunctor {
public:
    AlphaFunctor() = default;
    AlphaFunctor(const AlphaFunctor&) = default;
    AlphaFunctor& operator=(const AlphaFunctor&) = default;
    virtual ~AlphaFunctor() = default;

    // The alpha of a pixel of this colour.
    virtual unsigned char operator()(unsigned char red, unsigned char green, unsigned char blue) const = 0;
};

// Transparent (0) for colours within `tolerance` of the key colour in every channel,
// opaque (255) for all others.
class ColorKeyAlpha : public AlphaFunctor {
public:
    ColorKeyAlpha(int keyTolerance, int keyRed, int keyGreen, int keyBlue)
        : tolerance(keyTolerance), red(keyRed), green(keyGreen), blue(keyBlue) {}

    unsigned char operator()(unsigned char r, unsigned char g, unsigned char b) const override;

    int tolerance;
    int red;
    int green;
    int blue;
};
