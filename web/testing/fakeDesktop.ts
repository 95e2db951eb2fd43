// The program's desktop object as the page sees it: commands answered by handlers, failures as
// plain texts, and page events delivered to every subscription.
import type { DesktopBridge, EventMessage } from "../desktop/bridge";

export type CommandHandler = (args: Record<string, unknown>) => unknown;

export interface Call {
  command: string;
  args: Record<string, unknown>;
}

const nextTask = () => new Promise((resolve) => setTimeout(resolve, 0));

export class FakeDesktop implements DesktopBridge {
  readonly calls: Call[] = [];
  readonly subscriptions = new Map<number, { event: string; callback: number }>();
  private callbacks = new Map<number, (message: EventMessage) => void>();
  private nextId = 1;
  /** Page events as the program sends them: each on a task of its own, and the emit answered after it. */
  deliverLater = false;

  constructor(private handlers: Record<string, CommandHandler> = {}) {}

  handle(command: string, handler: CommandHandler): void {
    this.handlers[command] = handler;
  }

  async invoke(command: string, args: unknown = {}): Promise<unknown> {
    const record = args as Record<string, unknown>;
    this.calls.push({ command, args: record });
    if (command === "plugin:event|listen") {
      const id = this.nextId++;
      this.subscriptions.set(id, { event: String(record.event), callback: Number(record.handler) });
      return id;
    }
    if (command === "plugin:event|unlisten") {
      this.subscriptions.delete(Number(record.eventId));
      return null;
    }
    if (command === "plugin:event|emit") {
      if (this.deliverLater) await nextTask();
      this.deliver(String(record.event), record.payload);
      if (this.deliverLater) await nextTask();
      return null;
    }
    const handler = this.handlers[command];
    if (!handler) throw `Unknown command: ${command}`;
    try {
      return await handler(record);
    } catch (failure) {
      throw failure instanceof Error ? failure.message : failure;
    }
  }

  transformCallback(callback: (message: EventMessage) => void): number {
    const id = this.nextId++;
    this.callbacks.set(id, callback);
    return id;
  }

  unregisterCallback(id: number): void {
    this.callbacks.delete(id);
  }

  /** An event as the program sends it, to every subscription of this window. */
  deliver(event: string, payload: unknown): void {
    for (const [id, subscription] of [...this.subscriptions]) {
      if (subscription.event === event) this.callbacks.get(subscription.callback)?.({ event, id, payload });
    }
  }

  commands(name?: string): Call[] {
    return name ? this.calls.filter((call) => call.command === name) : this.calls;
  }
}
