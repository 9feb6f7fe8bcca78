#pragma once

// The AI panel ("AI 智能出号") and the AI settings page ("AI 设置").
void registerAiFeatures();
