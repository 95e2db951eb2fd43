/** The object the program's webviews set before the page's script runs. */
export interface DesktopBridge {
  /** Resolves with the command's JSON reply; rejects with the plain message text. */
  invoke(command: string, args?: unknown): Promise<unknown>;
  /** The number under which native events reach the function. */
  transformCallback(callback: (message: EventMessage) => void, once?: boolean): number;
  unregisterCallback(id: number): void;
}

export interface EventMessage {
  event: string;
  id: number;
  payload: unknown;
}
