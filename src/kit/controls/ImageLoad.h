#pragma once

namespace kit {

// A picture on its way to a slot of a view: an image view's image, a button's image or background
// image for a state (kit/webimage loads them from the web). The view keeps the load of each slot
// and cancels it when its code sets that slot's picture, so a late arrival never replaces what was
// set since; the load hands its picture over without being cancelled (showLoadedImage).
class ImageLoad {
public:
    virtual ~ImageLoad() = default;
    virtual void cancel() = 0;
    virtual bool isLoading() const = 0;
};

} // namespace kit
