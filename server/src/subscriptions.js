'use strict';
// Which planners each user follows ("我的收藏").

class Subscriptions {
  constructor(db) {
    this.db = db;
  }

  async of(userId) {
    return (await this.db.all('SELECT planner_id FROM subscriptions WHERE user_id = ? ORDER BY planner_id', [userId])).map((r) => r.planner_id);
  }

  async add(userId, plannerId) {
    const r = await this.db.run('INSERT INTO subscriptions (user_id, planner_id) VALUES (?, ?) ON CONFLICT DO NOTHING', [userId, plannerId]);
    return r.changes > 0;
  }

  async remove(userId, plannerId) {
    const r = await this.db.run('DELETE FROM subscriptions WHERE user_id = ? AND planner_id = ?', [userId, plannerId]);
    return r.changes > 0;
  }
}

module.exports = { Subscriptions };
