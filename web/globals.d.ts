/** The service origin, fixed when the page is built. */
declare const __SERVICE_ORIGIN__: string;
