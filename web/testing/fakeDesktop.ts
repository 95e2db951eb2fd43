// The program's desktop object as the page sees it: commands answered by handlers, failures as
// plain texts, and page events delivered to every subscription. What passes through it comes back
// as the program sends it: JSON with every object's keys in byte order.
import type { DesktopBridge, EventMessage } from "../desktop/bridge";

export type CommandHandler = (args: Record<string, unknown>) => unknown;

export interface Call {
  command: string;
  args: Record<string, unknown>;
}

const nextTask = () => new Promise((resolve) => setTimeout(resolve, 0));

const byteOrder = (a: string, b: string) => Buffer.compare(Buffer.from(a), Buffer.from(b));

/** A value after a trip through the program's JSON: only what JSON holds, object keys sorted. */
function throughProgram<T>(value: T): T {
  if (value === undefined) return null as T;
  const text = JSON.stringify(value, (_, member: unknown) =>
    member !== null && typeof member === "object" && !Array.isArray(member)
      ? Object.fromEntries(Object.entries(member).sort(([a], [b]) => byteOrder(a, b)))
      : member,
  );
  return JSON.parse(text) as T;
}

export class FakeDesktop implements DesktopBridge {
  readonly calls: Call[] = [];
  readonly subscriptions = new Map<number, { event: string; callback: number }>();
  private callbacks = new Map<number, (message: EventMessage) => void>();
  private nextId = 1;
  /** The program's windows by label, with their titles; a window closed for good is gone from here. */
  readonly windows = new Map([
    ["main", "Quillory — A word closer"],
    ["assistant", "Quillory Assistant"],
  ]);

  /** `label` names the window whose page this is. */
  constructor(
    private handlers: Record<string, CommandHandler> = {},
    readonly label = "main",
  ) {}

  handle(command: string, handler: CommandHandler): void {
    this.handlers[command] = handler;
  }

  async invoke(command: string, args: unknown = {}): Promise<unknown> {
    const record = throughProgram(args) as Record<string, unknown>;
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
      // As the program sends a page event: on a task of its own, and the emit answered after it.
      await nextTask();
      this.deliver(String(record.event), record.payload);
      await nextTask();
      return null;
    }
    if (command === "plugin:window|title") {
      const label = typeof record.label === "string" ? record.label : this.label;
      const title = this.windows.get(label);
      if (title === undefined) throw `There is no window "${label}"`;
      return title;
    }
    const handler = this.handlers[command];
    if (!handler) throw `Unknown command: ${command}`;
    try {
      return throughProgram(await handler(record));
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
  deliver(event: string, sent: unknown): void {
    const payload = throughProgram(sent);
    for (const [id, subscription] of [...this.subscriptions]) {
      if (subscription.event === event) this.callbacks.get(subscription.callback)?.({ event, id, payload });
    }
  }

  commands(name?: string): Call[] {
    return name ? this.calls.filter((call) => call.command === name) : this.calls;
  }
}
