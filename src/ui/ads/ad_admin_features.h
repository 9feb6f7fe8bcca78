#pragma once

// The ad administration dialog behind the administrator's "广告管理" button.
void registerAdAdminFeatures();
