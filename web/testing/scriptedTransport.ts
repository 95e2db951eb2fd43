// A stand-in for the Fetch function: each request takes the next scripted answer, and every
// exchange is kept for the test to look at.
import type { Transport, TransportResponse } from "../service/client";

export interface Exchange {
  url: string;
  init: RequestInit;
  headers: Record<string, string>;
  /** The body as sent, parsed back. */
  body: unknown;
  /** The body text exactly as sent. */
  bodyText: string | undefined;
}

type Answer = (exchange: Exchange, signal: AbortSignal) => Promise<TransportResponse>;

export function abortable<T>(signal: AbortSignal, start?: (resolve: (value: T) => void) => void): Promise<T> {
  return new Promise<T>((resolve, reject) => {
    const abort = () => reject(new DOMException("The operation was aborted.", "AbortError"));
    if (signal.aborted) return abort();
    signal.addEventListener("abort", abort, { once: true });
    start?.(resolve);
  });
}

export interface ReplyOptions {
  headers?: Record<string, string>;
  /** The final URL; by default the one requested. */
  url?: string;
  redirected?: boolean;
  /** The body is never finished: reading it waits until the request is aborted. */
  slowBody?: boolean;
}

export function response(
  exchange: Exchange,
  signal: AbortSignal,
  status: number,
  text: string,
  options: ReplyOptions,
): TransportResponse {
  return {
    status,
    redirected: options.redirected ?? false,
    url: options.url ?? exchange.url,
    headers: new Headers(options.headers),
    json: () => (options.slowBody ? abortable(signal) : Promise.resolve().then(() => JSON.parse(text))),
  };
}

export class ScriptedTransport {
  readonly exchanges: Exchange[] = [];
  private answers: Answer[] = [];

  readonly transport: Transport = (url, init) => {
    const bodyText = init.body === undefined ? undefined : String(init.body);
    const exchange: Exchange = {
      url,
      init,
      headers: { ...(init.headers as Record<string, string>) },
      body: bodyText === undefined ? undefined : JSON.parse(bodyText),
      bodyText,
    };
    this.exchanges.push(exchange);
    const answer = this.answers.shift();
    if (!answer) return Promise.reject(new Error(`No answer scripted for ${init.method} ${url}`));
    return answer(exchange, init.signal!);
  };

  /** The next request is answered with this status and JSON body (a text body is sent as it is). */
  reply(status: number, body?: unknown, options: ReplyOptions = {}): this {
    const text = body === undefined ? "" : typeof body === "string" ? body : JSON.stringify(body);
    this.answers.push(async (exchange, signal) => response(exchange, signal, status, text, options));
    return this;
  }

  /** The next request is answered by a function of what was sent. */
  replyWith(answer: (exchange: Exchange) => { status: number; body?: unknown; options?: ReplyOptions }): this {
    this.answers.push(async (exchange, signal) => {
      const { status, body, options = {} } = answer(exchange);
      return response(exchange, signal, status, body === undefined ? "" : JSON.stringify(body), options);
    });
    return this;
  }

  /** The next request gets no answer until it is aborted. */
  hang(): this {
    this.answers.push((_, signal) => abortable(signal));
    return this;
  }

  /** The next request waits for `release`, then takes the given answer. */
  held(status: number, body?: unknown): { release: () => void } {
    let release = () => {};
    const ready = new Promise<void>((resolve) => (release = resolve));
    this.answers.push(async (exchange, signal) => {
      await ready;
      return response(exchange, signal, status, body === undefined ? "" : JSON.stringify(body), {});
    });
    return { release: () => release() };
  }

  /** The next request fails as a network failure does. */
  fail(): this {
    this.answers.push(() => Promise.reject(new TypeError("Failed to fetch")));
    return this;
  }
}
