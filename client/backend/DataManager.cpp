#include "client/backend/DataManager.h"

DataManager* DataManager::instance = nullptr;

DataManager::DataManager() { instance = this; }

DataManager::~DataManager() {
    if (instance == this) instance = nullptr;
}
