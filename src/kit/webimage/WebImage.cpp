/*
 * Attaches web-picture loads to image views and buttons. Each public overload forwards to a
 * loadInto template, which finds or makes the WebImageBinding kept in the control's ImageLoad slot
 * and asks it to load, with callbacks that hand the picture to the control. A button's slot is
 * picked by image slot and control state, so each state loads on its own.
 */
#include "kit/webimage/WebImage.h"

#include "kit/webimage/WebImageBinding.h"

namespace kit {

namespace {

// The slot's binding, made on its first web picture.
WebImageBinding *bindingOf(ImageView *view)
{
    // The dynamic_cast is null for an empty slot or another kind of ImageLoad; only then is a
    // binding made. Reusing the binding keeps its current load and what it shows, so the same
    // address twice loads once.
    if (auto *binding = dynamic_cast<WebImageBinding *>(view->imageLoad()))
        return binding;
    auto binding = std::make_unique<WebImageBinding>(view);
    // The raw pointer is taken before the move, since the unique_ptr is empty afterwards and the
    // view owns the binding.
    WebImageBinding *made = binding.get();
    view->setImageLoad(std::move(binding));
    return made;
}

WebImageBinding *bindingOf(Button *button, Button::ImageSlot slot, ControlStates state)
{
    if (auto *binding = dynamic_cast<WebImageBinding *>(button->imageLoad(slot, state)))
        return binding;
    auto binding = std::make_unique<WebImageBinding>(button);
    WebImageBinding *made = binding.get();
    button->setImageLoad(slot, state, std::move(binding));
    return made;
}

// Address is QUrl or QString; the binding's matching load overload turns it into its key.
template <class Address>
void loadInto(Button *button, Button::ImageSlot slot, const Address &address, const QPixmap &placeholder,
              ControlStates state)
{
    WebImageBinding *binding = bindingOf(button, slot, state);
    // The picture drawn at rest is made ahead; a background or another state's picture is not.
    if (slot == Button::ImageSlot::Image && state == ControlStates(ControlState::Normal))
        binding->setPictureMaker([button] { return button->pictureMaker(); });
    binding->load(address, placeholder, [button, slot, state](const QPixmap &pixmap) {
        button->showLoadedImage(slot, pixmap, state);
    });
}

template <class Address>
void loadInto(ImageView *view, const Address &address, const QPixmap &placeholder, bool showSpinner,
              ActivityIndicator::Style spinnerStyle)
{
    WebImageBinding *binding = bindingOf(view);
    // The maker is set on each call; the binding asks for it only when a picture is really to be
    // loaded.
    binding->setPictureMaker([view] { return view->pictureMaker(); });
    // The spinner turns only with showSpinner; loading(false) at the end or on a drop stops it.
    binding->load(
        address, placeholder, [view](const QPixmap &image) { view->showLoadedImage(image); },
        [view, showSpinner, spinnerStyle](bool loading) { view->setSpinning(showSpinner && loading, spinnerStyle); });
}

} // namespace

void setImageWithURL(ImageView *view, const QUrl &url, const QPixmap &placeholder, bool showSpinner,
                     ActivityIndicator::Style spinnerStyle)
{
    loadInto(view, url, placeholder, showSpinner, spinnerStyle);
}

void setImageWithURL(ImageView *view, const QString &address, const QPixmap &placeholder, bool showSpinner,
                     ActivityIndicator::Style spinnerStyle)
{
    loadInto(view, address, placeholder, showSpinner, spinnerStyle);
}

void setImageWithURL(Button *button, const QUrl &url, const QPixmap &placeholder, ControlStates state)
{
    loadInto(button, Button::ImageSlot::Image, url, placeholder, state);
}

void setBackgroundImageWithURL(Button *button, const QUrl &url, const QPixmap &placeholder, ControlStates state)
{
    loadInto(button, Button::ImageSlot::Background, url, placeholder, state);
}

void setImageWithURL(Button *button, const QString &address, const QPixmap &placeholder, ControlStates state)
{
    loadInto(button, Button::ImageSlot::Image, address, placeholder, state);
}

} // namespace kit
