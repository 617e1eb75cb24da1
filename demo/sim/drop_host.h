// What a drop animation needs of the application that owns it: the offset maps and the
// wet-areas requests. The application implements it over its maps; tests use a small fake.
#pragma once

namespace plink {

class DropHost {
public:
    virtual ~DropHost() = default;
    virtual int MapSize() const = 0;
    virtual void ClearOffsetMaps() = 0;
    virtual bool PlaceDrop(int layer, double x, double y, double angle, double size, bool force) = 0;
    virtual bool IsOccupied(int layer, double x, double y) const = 0;
    virtual bool IsOccupiedAnyLayer(double x, double y) const = 0;
    virtual void UploadOffsetMaps() = 0;
    virtual void SetSplash(double x, double y, double radius) = 0;
    virtual void RequestWetClear() = 0;
};

}  // namespace plink
