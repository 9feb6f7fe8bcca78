'use strict';
// Which planners each user follows ("我的收藏").

class Subscriptions {
  constructor(store) {
    this.store = store;
  }

  get list() {
    return this.store.data.subscriptions;
  }

  of(userId) {
    return this.list.filter((s) => s.userId === userId).map((s) => s.plannerId);
  }

  has(userId, plannerId) {
    return this.list.some((s) => s.userId === userId && s.plannerId === plannerId);
  }

  add(userId, plannerId) {
    if (this.has(userId, plannerId)) return false;
    const s = { userId, plannerId };
    this.list.push(s);
    this.store.put('subscriptions', s);
    return true;
  }

  remove(userId, plannerId) {
    const before = this.list.length;
    this.store.data.subscriptions = this.list.filter((s) => !(s.userId === userId && s.plannerId === plannerId));
    if (this.list.length !== before) this.store.del('subscriptions', `${userId}:${plannerId}`);
    return this.list.length !== before;
  }
}

module.exports = { Subscriptions };
