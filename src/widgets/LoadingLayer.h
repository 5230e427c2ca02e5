// Dims the screen behind a spinning logo and takes every touch. Common::showLoadingLayer() puts one up.
#pragma once

#include <string>

#include "widgets/ModalLayer.h"

class LoadingLayer : public ModalLayer {
public:
    static LoadingLayer* create() { return engine::make<LoadingLayer>(); }
    LoadingLayer();
    ~LoadingLayer() override;
    bool init() override;

    void setMsg(const std::string& text, float size);
    void keyBackClicked() override {}
};
